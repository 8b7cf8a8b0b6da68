#include "Scene/ObjectPoi.h"

#include <cmath>
#include <memory>
#include <sstream>
#include <string>
#include <type_traits>

#include <osg/Geode>
#include <osg/Shape>
#include <osg/ShapeDrawable>

#include <gtest/gtest.h>

#include "Body/DataConfiguration.h"
#include "Body/DataJoint.h"
#include "Foundation/KestrumObject.h"
#include "Scene/ObjectPoiSet.h"
#include "SceneTestSupport.h"
#include "TestSupport.h"

namespace {

using scenetest::StopsWith;
using scenetest::XmlText;

const double kPi = 3.141592653589793;

// Deletes a set built in a test together with its pois (the node tree does this in the library).
struct OwnedSet {
  explicit OwnedSet(ObjectPoiSet* s) : set(s) {}
  ~OwnedSet() {
    std::vector<ObjectPoi*> pois;
    for (unsigned i = 0; i < set->GetNumPois(); ++i) pois.push_back(set->GetPoi(i));
    delete set;
    for (ObjectPoi* poi : pois) delete poi;
  }
  ObjectPoiSet* operator->() { return set; }
  ObjectPoiSet* set;
};

osg::ShapeDrawable* drawableOf(osg::Node* drawing) {
  osg::Group* transform = drawing->asGroup();
  return static_cast<osg::ShapeDrawable*>(transform->getChild(0)->asGeode()->getDrawable(0));
}

void expectVec(const osg::Vec3d& v, double x, double y, double z) {
  EXPECT_NEAR(v.x(), x, 1e-9);
  EXPECT_NEAR(v.y(), y, 1e-9);
  EXPECT_NEAR(v.z(), z, 1e-9);
}

TEST(ObjectPoiSet, ReadFromAPoiSetElement) {
  XmlText xml(
      "<poiSet name=\"grip\">"
      "  <transform translate=\"1,0,0\" rotate=\"90,0,0,1\"/>"
      "  <poi name=\"a\" posRel=\"1,0,0\">"
      "    <attribute radius=\"0.1\"/><attribute pullAxis=\"1,0,0\"/><attribute other=\"7\"/>"
      "  </poi>"
      "  <poi name=\"b\" posRel=\"0,0,1\"/>"
      "</poiSet>");
  OwnedSet set(ObjectPoiSet::CreatePoiSetFromXml(xml.Root()));
  EXPECT_EQ(set->GetName(), "grip");
  EXPECT_EQ(set->GetOsgRepresentation()->getName(), "poiSet_grip");
  ASSERT_EQ(set->GetNumPois(), 2u);
  EXPECT_EQ(set->GetOsgRepresentation()->getNumChildren(), 2u);
  // Rotated first, then translated.
  expectVec(set->GetPoiPosLocal(0), 1, 1, 0);
  expectVec(set->GetPoiPosLocal(1), 1, 0, 1);

  // A yellow cube of edge 0.02, and for the radius a faint sphere of that radius.
  ObjectPoi* a = set->GetPoi("a");
  ASSERT_NE(a, nullptr);
  ASSERT_EQ(a->GetOsgRepresentation()->getNumChildren(), 2u);
  osg::ShapeDrawable* cube = drawableOf(a->GetOsgRepresentation()->getChild(0));
  EXPECT_EQ(a->GetOsgRepresentation()->getChild(0)->getName(), "poi_a");
  EXPECT_NEAR(static_cast<const osg::Box*>(cube->getShape())->getHalfLengths().x(), 0.01, 1e-7);
  EXPECT_EQ(cube->getColor(), osg::Vec4(1, 1, 0, 0.5));
  osg::ShapeDrawable* sphere = drawableOf(a->GetOsgRepresentation()->getChild(1));
  EXPECT_NEAR(static_cast<const osg::Sphere*>(sphere->getShape())->getRadius(), 0.1, 1e-7);
  EXPECT_EQ(sphere->getColor(), osg::Vec4(1, 1, 0, 0.1f));
  EXPECT_EQ(set->GetPoi("b")->GetOsgRepresentation()->getNumChildren(), 1u);

  // Axes turn with the poi's placement; the radius is never a global attribute.
  set->Update(osg::Matrixd::translate(0, 0, 5));
  expectVec(osg::Vec3d(a->GetPosAbsPtr()[0], a->GetPosAbsPtr()[1], a->GetPosAbsPtr()[2]), 1, 1, 5);
  double out[3] = {9, 9, 9};
  ASSERT_TRUE(a->GetGlobalAttribute(ObjectPoi::A_PullAxis, out));
  expectVec(osg::Vec3d(out[0], out[1], out[2]), 0, 1, 0);
  out[0] = 9;
  EXPECT_FALSE(a->GetGlobalAttribute(ObjectPoi::A_Radius, out));
  EXPECT_FALSE(a->GetGlobalAttribute(ObjectPoi::A_PushAxis, out));
  EXPECT_EQ(out[0], 9);
  EXPECT_EQ(a->GetAttribute(ObjectPoi::A_Radius)[0], 0.1);
  a->SetAttribute(ObjectPoi::A_PullAxis, nullptr);
  EXPECT_EQ(a->GetAttribute(ObjectPoi::A_PullAxis), nullptr);
  a->SetAttribute(ObjectPoi::A_Radius, nullptr);
  a->CreateAttributeGraphics();
  EXPECT_EQ(a->GetOsgRepresentation()->getNumChildren(), 1u);
}

// A copy shares the attribute arrays and the drawing and starts outside the node tree; each array
// is freed once, by the last poi that holds it, whichever goes first.
static_assert(std::is_copy_constructible_v<ObjectPoi> && std::is_copy_assignable_v<ObjectPoi>);

TEST(ObjectPoi, CopiesShareTheAttributeArrays) {
  double at[3] = {1, 2, 3}, pull[3] = {1, 0, 0}, push[3] = {0, 1, 0}, up[3] = {0, 0, 1};
  auto source = std::make_unique<ObjectPoi>("a", at, osg::Vec4d(1, 1, 0, 1), 0.02);
  source->SetAttribute(ObjectPoi::A_PullAxis, pull);
  ObjectPoi parent("parent", at, osg::Vec4d(), 0.02);
  source->SetNodeParent(&parent);

  auto copy = std::make_unique<ObjectPoi>(*source);
  EXPECT_EQ(copy->GetName(), "a");
  EXPECT_EQ(copy->GetPosRelPtr()[2], 3.0);
  EXPECT_EQ(copy->GetAttribute(ObjectPoi::A_PullAxis), source->GetAttribute(ObjectPoi::A_PullAxis));
  EXPECT_EQ(copy->GetOsgRepresentation(), source->GetOsgRepresentation());
  EXPECT_EQ(copy->GetNodeParent(), nullptr);
  EXPECT_EQ(parent.GetNumChildrenNodes(), 1u);

  // Values written into a shared array show in both; an attribute added later is one's own.
  copy->SetAttribute(ObjectPoi::A_PullAxis, up);
  EXPECT_EQ(source->GetAttribute(ObjectPoi::A_PullAxis)[2], 1.0);
  copy->SetAttribute(ObjectPoi::A_PushAxis, push);
  EXPECT_EQ(source->GetAttribute(ObjectPoi::A_PushAxis), nullptr);

  ObjectPoi assigned("b", pull, osg::Vec4d(), 0.02);
  assigned.SetAttribute(ObjectPoi::A_Radius, at);
  assigned = *copy;
  EXPECT_EQ(assigned.GetName(), "a");
  EXPECT_EQ(assigned.GetAttribute(ObjectPoi::A_Radius), nullptr);
  EXPECT_EQ(assigned.GetAttribute(ObjectPoi::A_PushAxis),
            copy->GetAttribute(ObjectPoi::A_PushAxis));

  // The source goes first, then the copy: the arrays they shared are still there in between.
  source.reset();
  EXPECT_EQ(parent.GetNumChildrenNodes(), 0u);
  EXPECT_EQ(copy->GetAttribute(ObjectPoi::A_PullAxis)[2], 1.0);
  copy.reset();
  EXPECT_EQ(assigned.GetAttribute(ObjectPoi::A_PullAxis)[2], 1.0);
  EXPECT_EQ(assigned.GetAttribute(ObjectPoi::A_PushAxis)[1], 1.0);
}

TEST(ObjectPoiSet, TransformElementsApplyInTurn) {
  XmlText xml(
      "<poiSet name=\"s\"><transform rotate=\"90,0,0,1\"/><transform translate=\"1,0,0\"/>"
      "<poi name=\"p\" posRel=\"1,0,0\"/></poiSet>");
  OwnedSet set(ObjectPoiSet::CreatePoiSetFromXml(xml.Root()));
  // Translated by the second element first, then turned by the first.
  expectVec(set->GetPoiPosLocal(0), 0, 2, 0);
}

TEST(ObjectPoiSet, MalformedElementsAreFatal) {
  struct Case {
    const char* text;
    const char* code;
  };
  const Case cases[] = {
      {"<poiSet name=\"s\"/>", "0691"},
      {"<poiSet name=\"s\"><poi name=\"p\" posRel=\"0,0,0\"/><poi name=\"p\" posRel=\"1,0,0\"/>"
       "</poiSet>",
       "0324"},
      {"<poiSet name=\"s\"><poi name=\"p\" posRel=\"0,0,0\"><attribute radius=\"1\" "
       "pullAxis=\"1,0,0\"/></poi></poiSet>",
       "0416"},
      {"<poiSet name=\"s\"><poi name=\"p\"/></poiSet>", "0415"},
      // The transforms are read before the pois are counted.
      {"<poiSet name=\"s\"><transform translate=\"1,0\"/></poiSet>", "0415"},
  };
  for (const Case& c : cases) {
    XmlText xml(c.text);
    EXPECT_TRUE(StopsWith([&] { ObjectPoiSet::CreatePoiSetFromXml(xml.Root()); }, c.code))
        << c.text;
  }
}

TEST(ObjectPoiSet, RemovingPoisAndValidation) {
  vantor::test::ScopedWorkDir dir;
  KestrumObject::Initialize();
  double origin[3] = {0, 0, 0};
  OwnedSet set(new ObjectPoiSet("grip"));
  ObjectPoi* p1 = new ObjectPoi("p1", origin, osg::Vec4d(1, 1, 0, 1), 0.02);
  ObjectPoi* p2 = new ObjectPoi("p2", origin, osg::Vec4d(1, 1, 0, 1), 0.02);
  ObjectPoi stranger("x", origin, osg::Vec4d(1, 1, 0, 1), 0.02);
  set->AddPoi(p1);
  set->AddPoi(p2);
  ObjectPoi twin("p1", origin, osg::Vec4d(1, 1, 0, 1), 0.02);
  EXPECT_TRUE(StopsWith([&] { set->AddPoi(&twin); }, "0324"));
  set->RemovePoi(&stranger, true);
  EXPECT_TRUE(StopsWith([&] { set->RemovePoi(&stranger, false); }, "0455"));

  // On connection the pois become the set's child nodes.
  set->ConnectNodeRecursive();
  EXPECT_EQ(set->GetNodeName(), "grip");
  EXPECT_EQ(p1->GetNodeParent(), set.set);
  EXPECT_EQ(p1->GetNodeName(), "p1");
  set->RemovePoi(p1, false);
  delete p1;
  EXPECT_EQ(set->GetOsgRepresentation()->getNumChildren(), 1u);
  EXPECT_EQ(set->GetPoi("p1"), nullptr);

  // Losing the last poi warns and leaves an empty set, which validation reports.
  set->RemovePoi(p2, false);
  delete p2;
  EXPECT_NE(
      vantor::test::ReadFile(dir.File("Kestrum.log")).find("WARNING 0465: poi-set grip is empty!"),
      std::string::npos);
  std::stringstream errors, warnings;
  set->ValidateNodeRecursive(errors, warnings);
  EXPECT_EQ(errors.str(), "ObjectPoiSet \"grip\" does not contain any PoI!\n");
}

TEST(ObjectPoiSet, InterpolatingBetweenTwoPlacements) {
  double at[3] = {1, 0, 0};
  OwnedSet from(new ObjectPoiSet("from"));
  OwnedSet to(new ObjectPoiSet("to"));
  from->AddPoi(new ObjectPoi("p", at, osg::Vec4d(), 0.02));
  to->AddPoi(new ObjectPoi("p", at, osg::Vec4d(), 0.02));
  from->SetLocalTransform(osg::Matrixd::translate(0, 0, 1));
  to->SetLocalTransform(osg::Matrixd::rotate(kPi / 2, osg::Vec3d(0, 0, 1)) *
                        osg::Matrixd::translate(2, 0, 0));
  expectVec(from->GetPoiPosLocalInterpolate(0, to.set, 0.0), 1, 0, 1);
  expectVec(from->GetPoiPosLocal(0), 1, 0, 1);
  expectVec(from->GetPoiPosLocalInterpolate(0, to.set, 1.0), 2, 1, 0);
  const double h = std::sqrt(0.5);
  expectVec(from->GetPoiPosLocalInterpolate(0, to.set, 0.5), h + 1, h, 0.5);
  const osg::Matrixd m = from->GetMatrixLocalInterpolate(0, to.set, 1.0);
  expectVec(osg::Matrixd::transform3x3(osg::Vec3d(1, 0, 0), m), 0, 1, 0);
}

TEST(ObjectPoiSet, DistanceFromAPose) {
  double a[3] = {1, 0, 0}, b[3] = {0, 2, 0};
  OwnedSet set(new ObjectPoiSet("hands"));
  set->AddPoi(new ObjectPoi("LeftWrist_j", a, osg::Vec4d(), 0.02));
  set->AddPoi(new ObjectPoi("RightWrist_j", b, osg::Vec4d(), 0.02));
  set->Update(osg::Matrixd::identity());

  DataConfiguration pose;
  DataJoint* left = new DataJoint();
  left->SetName("LeftWrist_j");
  left->SetPosAbs(osg::Vec3d(1, 0, 3));
  DataJoint* right = new DataJoint();
  right->SetName("RightWrist_j");
  right->SetPosAbs(osg::Vec3d(0, 2, 1));
  pose.AddJointData(left);
  pose.AddJointData(right);
  EXPECT_DOUBLE_EQ(set->GetDistanceFromConfiguration(&pose), 2.0);

  DataConfiguration partial;
  DataJoint* only = new DataJoint();
  only->SetName("LeftWrist_j");
  partial.AddJointData(only);
  EXPECT_TRUE(StopsWith([&] { set->GetDistanceFromConfiguration(&partial); }, "0353"));
}

}  // namespace
