// The forces that drive a wheelchair: reading a force and a move, the magnitude modes, and where
// and in which frame the force is applied.
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <ode/ode.h>
#include <osg/Vec4d>

#include "../../Scene/SceneFixture.h"
#include "../../Scene/SceneTestSupport.h"
#include "Foundation/SimMath.h"
#include "Motion/Wheelchair/WheelchairDynamicSpec.h"
#include "Motion/Wheelchair/WheelchairMove.h"
#include "Scene/ObjectPoi.h"
#include "Scene/ObjectPoiSet.h"

namespace wheelchairforcetest {

using scenetest::FatalMessageOf;
using scenetest::StopsWith;
using scenetest::XmlText;

// Two parts: a "frame" at the origin and a "wheel" at (1, 0, 0) turned a quarter about z, whose
// poi "rim" sits 0.5 along its own x (so at (1, 0.5, 0) in the world).
class WheelchairForceTest : public scenetest::SceneTest {
 protected:
  void SetUp() override {
    scenetest::SceneTest::SetUp();
    m_frame = AddMoveableBox("frame", 1, 0, 0, 0, 0.2);
    m_wheel = new MoveableObject("wheel", 1);
    m_wheel->AddGeometry(scenetest::MakeBox(0, 0, 0, 0.2, 0.2, 0.2));
    double at[3] = {0.5, 0, 0};
    ObjectPoiSet* set = new ObjectPoiSet("pois");
    m_rim = new ObjectPoi("rim", at, osg::Vec4d(1, 1, 0, 1), 0.02);
    set->AddPoi(m_rim);
    m_wheel->AddPoiSet(set);
    m_wheel->SetPosition(1, 0, 0);
    m_wheel->SetRotation(SimMath::PI / 2, 0, 0, 1);
    m_wheel->CopyTransformationToOdeBody();
    m_wheel->Update();
    m_scene->AddMoveableObject(m_wheel);
    m_parts = {m_frame, m_wheel};
  }
  void ClearForces() {
    for (MoveableObject* p : m_parts) {
      dBodySetForce(p->GetOdeBody(), 0, 0, 0);
      dBodySetTorque(p->GetOdeBody(), 0, 0, 0);
    }
  }
  static osg::Vec3d Force(MoveableObject* p) {
    const dReal* f = dBodyGetForce(p->GetOdeBody());
    return osg::Vec3d(f[0], f[1], f[2]);
  }
  static osg::Vec3d Torque(MoveableObject* p) {
    const dReal* t = dBodyGetTorque(p->GetOdeBody());
    return osg::Vec3d(t[0], t[1], t[2]);
  }
  WheelchairDynamicSpec* Read(const std::string& attributes) {
    XmlText xml("<dynamicSpec " + attributes + "/>");
    WheelchairDynamicSpec* force = WheelchairDynamicSpec::CreateFromXml(xml.Root(), m_parts);
    if (force) m_forces.emplace_back(force);
    return force;
  }

  MoveableObject* m_frame = nullptr;
  MoveableObject* m_wheel = nullptr;
  ObjectPoi* m_rim = nullptr;
  std::vector<MoveableObject*> m_parts;
  std::vector<std::unique_ptr<WheelchairDynamicSpec>> m_forces;
};

void ExpectNearVec(const osg::Vec3d& a, const osg::Vec3d& b, const std::string& what) {
  for (int i = 0; i < 3; ++i) EXPECT_NEAR(a[i], b[i], 1e-9) << what << " component " << i;
}

// The direction is given in the frame of the part that owns the point (the turned wheel), the
// force goes to the application object's body at the point's absolute position.
TEST_F(WheelchairForceTest, ForceTurnsWithThePointsPartAndActsAtThePoint) {
  const std::string base =
      "name=\"push\" type=\"force\" applicationPoint=\"rim\" direction=\"2,0,0\" value=\"3\" ";
  WheelchairDynamicSpec* onWheel = Read(base + "applicationObject=\"wheel\"");
  ASSERT_NE(onWheel, nullptr);
  EXPECT_DOUBLE_EQ(onWheel->GetDirection()[0], 1.0);  // normalised
  ClearForces();
  onWheel->Apply();
  ExpectNearVec(Force(m_wheel), osg::Vec3d(0, 3, 0), "wheel force");
  // Lever (0, 0.5, 0) from the wheel's origin, force along y: no torque.
  ExpectNearVec(Torque(m_wheel), osg::Vec3d(0, 0, 0), "wheel torque");
  ExpectNearVec(Force(m_frame), osg::Vec3d(0, 0, 0), "frame untouched");

  // The same point driving the frame: lever (1, 0.5, 0) from the frame's origin.
  WheelchairDynamicSpec* onFrame = Read(base + "applicationObject=\"frame\"");
  ClearForces();
  onFrame->ApplyValue(2);
  ExpectNearVec(Force(m_frame), osg::Vec3d(0, 2, 0), "frame force");
  ExpectNearVec(Torque(m_frame), osg::Vec3d(0, 0, 2), "frame torque");
  ClearForces();
  onFrame->ApplyValue(0);
  ExpectNearVec(Force(m_frame), osg::Vec3d(0, 0, 0), "zero value");
}

// A copy of a force drives the same part at the same point with the same magnitude.
TEST_F(WheelchairForceTest, ACopyActsOnTheSamePartAtTheSamePoint) {
  WheelchairDynamicSpec* original = Read(
      "name=\"push\" type=\"force\" applicationObject=\"wheel\" applicationPoint=\"rim\" "
      "direction=\"1,0,0\" value=\"3\"");
  ASSERT_NE(original, nullptr);
  WheelchairDynamicSpec copy(*original);
  EXPECT_EQ(copy.GetName(), "push");
  EXPECT_EQ(copy.GetApplicationObject(), m_wheel);
  EXPECT_EQ(copy.GetApplicationPoint(), m_rim);
  ClearForces();
  copy.Apply();
  ExpectNearVec(Force(m_wheel), osg::Vec3d(0, 3, 0), "copy's force");
  WheelchairDynamicSpec assigned("other", WheelchairDynamicSpec::T_Torque, m_frame);
  assigned = *original;
  EXPECT_EQ(assigned.GetValueMode(), WheelchairDynamicSpec::VM_Fixed);
  ClearForces();
  assigned.ApplyValue(2);
  ExpectNearVec(Force(m_wheel), osg::Vec3d(0, 2, 0), "assigned force");
  ExpectNearVec(Force(m_frame), osg::Vec3d(0, 0, 0), "frame untouched");
}

TEST_F(WheelchairForceTest, MagnitudeCombinations) {
  const struct {
    std::string magnitude;
    bool accepted;
    WheelchairDynamicSpec::ValueMode mode;
  } cases[] = {
      {"", true, WheelchairDynamicSpec::VM_None},
      {"value=\"4\"", true, WheelchairDynamicSpec::VM_Fixed},
      {"minValue=\"1\" maxValue=\"2\"", true, WheelchairDynamicSpec::VM_Random},
      {"minValue=\"1\"", false, WheelchairDynamicSpec::VM_None},
      {"maxValue=\"1\"", false, WheelchairDynamicSpec::VM_None},
      {"value=\"1\" minValue=\"1\" maxValue=\"2\"", false, WheelchairDynamicSpec::VM_None},
      {"value=\"1\" maxValue=\"2\"", false, WheelchairDynamicSpec::VM_None},
  };
  for (const auto& c : cases) {
    WheelchairDynamicSpec* force = Read(
        "name=\"s\" type=\"torque\" applicationObject=\"frame\" applicationPoint=\"rim\" "
        "direction=\"0,0,1\" " +
        c.magnitude);
    EXPECT_EQ(force != nullptr, c.accepted) << c.magnitude;
    if (force) {
      EXPECT_EQ(force->GetValueMode(), c.mode) << c.magnitude;
      EXPECT_EQ(force->GetType(), WheelchairDynamicSpec::T_Torque);
    }
  }
}

TEST_F(WheelchairForceTest, ReadingErrors) {
  const std::string ok = "name=\"s\" applicationPoint=\"rim\" ";
  const struct {
    std::string attributes;
    std::string message;
  } cases[] = {
      {ok + "type=\"push\" applicationObject=\"frame\" direction=\"1,0,0\"", "0618"},
      {ok + "type=\"force\" applicationObject=\"seat\" direction=\"1,0,0\"",
       "0615: Parser could not find application object \"seat\" as application object in the "
       "wheelchair construction."},
      {"name=\"s\" applicationPoint=\"hub\" type=\"force\" applicationObject=\"frame\" "
       "direction=\"1,0,0\"",
       "0616"},
      {ok + "type=\"force\" applicationObject=\"frame\" direction=\"0,0,0\"", "0617"},
      {ok + "type=\"force\" applicationObject=\"frame\" direction=\"1,0,0\" minValue=\"2\" "
            "maxValue=\"1\"",
       "0624"},
  };
  for (const auto& c : cases)
    EXPECT_TRUE(StopsWith([&] { Read(c.attributes); }, c.message))
        << c.attributes << " -> " << FatalMessageOf([&] { Read(c.attributes); });
  EXPECT_TRUE(StopsWith([&] { WheelchairDynamicSpec::CreateFromXml(nullptr, m_parts); }, "0612"));
}

TEST_F(WheelchairForceTest, ApplyDrawsItsMagnitudeAndRefusesWhatItCannotApply) {
  WheelchairDynamicSpec same("same", WheelchairDynamicSpec::T_Force, m_frame, 2.5, 2.5);
  same.SetApplicationPoint(m_rim, m_wheel);
  const double along[3] = {1, 0, 0};
  same.SetDirection(along);
  for (int i = 0; i < 20; ++i) {
    ClearForces();
    same.Apply();
    EXPECT_NEAR(Force(m_frame).y(), 2.5, 1e-12);
  }
  // A range: every draw inside it.
  WheelchairDynamicSpec range("range", WheelchairDynamicSpec::T_Force, m_frame, -1, 1);
  range.SetApplicationPoint(m_rim, m_wheel);
  range.SetDirection(along);
  for (int i = 0; i < 50; ++i) {
    ClearForces();
    range.Apply();
    EXPECT_LE(std::abs(Force(m_frame).y()), 1.0 + 1e-12);
  }
  WheelchairDynamicSpec none("none", WheelchairDynamicSpec::T_Force, m_frame);
  none.SetApplicationPoint(m_rim, m_wheel);
  EXPECT_TRUE(StopsWith([&] { none.Apply(); }, "0626"));
  WheelchairDynamicSpec pointless("p", WheelchairDynamicSpec::T_Force, m_frame, 1.0);
  EXPECT_TRUE(StopsWith([&] { pointless.Apply(); }, "0622"));
  WheelchairDynamicSpec partless("q", WheelchairDynamicSpec::T_Force, nullptr, 1.0);
  partless.SetApplicationPoint(m_rim, m_wheel);
  EXPECT_TRUE(StopsWith([&] { partless.ApplyValue(1); }, "0622"));
}

TEST_F(WheelchairForceTest, MoveAppliesItsForcesInOrderAndRepeats) {
  WheelchairDynamicSpec* push = Read(
      "name=\"push\" type=\"force\" applicationObject=\"frame\" applicationPoint=\"rim\" "
      "direction=\"1,0,0\" value=\"1\"");
  Read(
      "name=\"push\" type=\"force\" applicationObject=\"frame\" applicationPoint=\"rim\" "
      "direction=\"1,0,0\" value=\"100\"");
  std::vector<WheelchairDynamicSpec*> forces;
  for (auto& s : m_forces) forces.push_back(s.get());

  XmlText twice(
      "<move name=\"double\"><dynamicSpec name=\"push\"/><other/><dynamicSpec "
      "name=\"push\"/></move>");
  std::unique_ptr<WheelchairMove> move(WheelchairMove::CreateFromXml(twice.Root(), forces));
  EXPECT_EQ(move->GetName(), "double");
  ASSERT_EQ(move->GetNumDynamicSpecs(), 2u);
  EXPECT_EQ(move->GetDynamicSpec(1), push);  // the first force of that name
  ClearForces();
  move->Apply();
  EXPECT_NEAR(Force(m_frame).y(), 2, 1e-12);
  WheelchairMove copy = *move;
  EXPECT_EQ(copy.GetNumDynamicSpecs(), 2u);

  XmlText empty("<move name=\"rest\"/>");
  std::unique_ptr<WheelchairMove> rest(WheelchairMove::CreateFromXml(empty.Root(), forces));
  ClearForces();
  rest->Apply();
  EXPECT_EQ(Force(m_frame).length(), 0);

  XmlText unknown("<move name=\"m\"><dynamicSpec name=\"pull\"/></move>");
  EXPECT_TRUE(StopsWith([&] { WheelchairMove::CreateFromXml(unknown.Root(), forces); }, "0619"));
  EXPECT_TRUE(StopsWith([&] { WheelchairMove::CreateFromXml(nullptr, forces); }, "0612"));
}

}  // namespace wheelchairforcetest
