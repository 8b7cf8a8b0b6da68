#include <osg/Geode>
#include <osg/Geometry>
#include <osg/Material>
#include <osg/PolygonMode>
#include <osg/ShapeDrawable>

#include <gtest/gtest.h>

#include "Foundation/OSGShapeCreator.h"

namespace {

osg::ref_ptr<osg::Node> Named(osg::Node* node, const std::string& name) {
  node->setName(name);
  return node;
}

osg::Material* MaterialOf(osg::Node* node) {
  return dynamic_cast<osg::Material*>(
      node->getOrCreateStateSet()->getAttribute(osg::StateAttribute::MATERIAL));
}

TEST(OSGSceneGraphUtilities, GroupChangeColorSetsOneOverridingEmissiveMaterial) {
  osg::ref_ptr<osg::Group> group = new osg::Group;
  OSGShapeCreator::ChangeColor(group.get(), osg::Vec4d(1, 0, 0, 0.5));
  osg::Material* first = MaterialOf(group.get());
  ASSERT_NE(first, nullptr);
  first->setDiffuse(osg::Material::FRONT_AND_BACK, osg::Vec4(0.1f, 0.2f, 0.3f, 1.0f));

  OSGShapeCreator::ChangeColor(group.get(), osg::Vec4d(0, 1, 0, 1));
  EXPECT_EQ(MaterialOf(group.get()), first);
  EXPECT_EQ(first->getEmission(osg::Material::FRONT), osg::Vec4(0, 1, 0, 1));
  EXPECT_EQ(first->getEmission(osg::Material::BACK), osg::Vec4(0, 1, 0, 1));
  EXPECT_EQ(first->getDiffuse(osg::Material::FRONT), osg::Vec4(0.1f, 0.2f, 0.3f, 1.0f));
  const osg::StateSet* state = group->getStateSet();
  EXPECT_TRUE(state->getAttributePair(osg::StateAttribute::MATERIAL)->second &
              osg::StateAttribute::OVERRIDE);
}

TEST(OSGSceneGraphUtilities, NodeChangeColorRecoloursShapeDrawablesOnly) {
  // A transform of shapes reached as a plain node, with a geometry beside the shapes.
  osg::ref_ptr<osg::MatrixTransform> arrow =
      OSGShapeCreator::CreateOSGArrow("a", {}, 0.1, 1.0, osg::Vec4d(1, 1, 1, 1));
  osg::ref_ptr<osg::Geometry> geometry = new osg::Geometry;
  static_cast<osg::Group*>(arrow->getChild(0))->getChild(0)->asGeode()->addDrawable(geometry.get());

  const osg::Vec4d colour(0.25, 0.5, 0.75, 1);
  OSGShapeCreator::ChangeColor(static_cast<osg::Node*>(arrow.get()), colour);
  for (unsigned i = 0; i < 2; ++i) {
    osg::Geode* geode = static_cast<osg::Group*>(arrow->getChild(i))->getChild(0)->asGeode();
    auto* shape = dynamic_cast<osg::ShapeDrawable*>(geode->getDrawable(0));
    ASSERT_NE(shape, nullptr);
    EXPECT_EQ(shape->getColor(), osg::Vec4(colour));
  }
  EXPECT_EQ(geometry->getColorArray(), nullptr);
  EXPECT_EQ(arrow->getStateSet(), nullptr);  // no material on the way
}

TEST(OSGSceneGraphUtilities, WireframeThenPolygonsLeavesOneFillMode) {
  osg::ref_ptr<osg::Group> node = new osg::Group;
  OSGShapeCreator::DisplayInWireframe(node.get());
  auto* mode = dynamic_cast<osg::PolygonMode*>(
      node->getStateSet()->getAttribute(osg::StateAttribute::POLYGONMODE));
  ASSERT_NE(mode, nullptr);
  EXPECT_EQ(mode->getMode(osg::PolygonMode::FRONT), osg::PolygonMode::LINE);
  EXPECT_EQ(mode->getMode(osg::PolygonMode::BACK), osg::PolygonMode::LINE);

  OSGShapeCreator::DisplayInPolygons(node.get());
  const osg::StateSet::AttributeList& attributes = node->getStateSet()->getAttributeList();
  EXPECT_EQ(attributes.size(), 1u);
  mode = dynamic_cast<osg::PolygonMode*>(
      node->getStateSet()->getAttribute(osg::StateAttribute::POLYGONMODE));
  ASSERT_NE(mode, nullptr);
  EXPECT_EQ(mode->getMode(osg::PolygonMode::FRONT_AND_BACK), osg::PolygonMode::FILL);
}

TEST(OSGSceneGraphUtilities, GetChildFindsTheFirstDirectTransformOfThatName) {
  osg::ref_ptr<osg::MatrixTransform> parent = new osg::MatrixTransform;
  osg::ref_ptr<osg::MatrixTransform> deep = new osg::MatrixTransform;
  deep->setName("seat");
  osg::ref_ptr<osg::MatrixTransform> first = new osg::MatrixTransform;
  first->addChild(deep.get());
  first->setName("frame");
  osg::ref_ptr<osg::MatrixTransform> seat = new osg::MatrixTransform;
  seat->setName("seat");
  osg::ref_ptr<osg::MatrixTransform> second = new osg::MatrixTransform;
  second->setName("seat");
  parent->addChild(Named(new osg::Geode, "seat"));  // not a transform: passed over
  parent->addChild(first.get());
  parent->addChild(seat.get());
  parent->addChild(second.get());

  EXPECT_EQ(OSGShapeCreator::GetChild(parent.get(), "seat"), seat.get());
  EXPECT_EQ(OSGShapeCreator::GetChild(parent.get(), "frame"), first.get());
  EXPECT_EQ(OSGShapeCreator::GetChild(parent.get(), "back"), nullptr);
}

TEST(OSGSceneGraphUtilities, GetOsgChildNodeSearchesDepthFirstNodeBeforeChildren) {
  // root ─┬─ a ── target (deep)
  //       └─ target (direct, later)
  osg::ref_ptr<osg::Group> root = new osg::Group;
  root->setName("root");
  osg::ref_ptr<osg::Group> a = new osg::Group;
  a->setName("a");
  osg::ref_ptr<osg::Node> deep = Named(new osg::Group, "target");
  osg::ref_ptr<osg::Node> direct = Named(new osg::Group, "target");
  a->addChild(deep.get());
  root->addChild(a.get());
  root->addChild(direct.get());
  osg::ref_ptr<osg::Geode> geode = new osg::Geode;
  osg::ref_ptr<osg::Geometry> drawable = new osg::Geometry;
  drawable->setName("mesh");
  geode->addDrawable(drawable.get());
  root->addChild(geode.get());

  EXPECT_EQ(OSGShapeCreator::GetOsgChildNode(root.get(), "root"), root.get());
  EXPECT_EQ(OSGShapeCreator::GetOsgChildNode(root.get(), "target"), deep.get());
  EXPECT_EQ(OSGShapeCreator::GetOsgChildNode(root.get(), "missing"), nullptr);
  EXPECT_EQ(OSGShapeCreator::GetOsgChildNode(root.get(), "mesh"),
            nullptr);  // drawables are not nodes here
  EXPECT_EQ(OSGShapeCreator::GetOsgChildNode(nullptr, "target"), nullptr);
}

TEST(OSGSceneGraphUtilities, GroupNodesWithSameNamesGathersCopiesInFirstOccurrenceOrder) {
  osg::ref_ptr<osg::Group> group = new osg::Group;
  group->setName("model");
  osg::ref_ptr<osg::Geometry> shared = new osg::Geometry;
  for (const char* name : {"a", "b", "a", ""}) {
    osg::ref_ptr<osg::Geode> child = new osg::Geode;
    child->setName(name);
    child->addDrawable(shared.get());
    group->addChild(child.get());
  }

  for (bool deep : {false, true}) {
    SCOPED_TRACE(deep ? "deep copy" : "shallow copy");
    osg::ref_ptr<osg::Group> grouped = OSGShapeCreator::GroupNodesWithSameNames(group.get(), deep);
    EXPECT_EQ(grouped->getName(), "model");
    ASSERT_EQ(grouped->getNumChildren(), 3u);
    const char* names[3] = {"a", "b", ""};
    const unsigned sizes[3] = {2, 1, 1};
    for (unsigned i = 0; i < 3; ++i) {
      auto* transform = dynamic_cast<osg::MatrixTransform*>(grouped->getChild(i));
      ASSERT_NE(transform, nullptr);
      EXPECT_EQ(transform->getName(), names[i]);
      EXPECT_TRUE(transform->getMatrix().isIdentity());
      ASSERT_EQ(transform->getNumChildren(), sizes[i]);
    }
    // "a" holds copies of the first and third child, in that order.
    osg::Group* a = grouped->getChild(0)->asGroup();
    EXPECT_NE(a->getChild(0), group->getChild(0));
    EXPECT_NE(a->getChild(1), group->getChild(2));
    osg::Geode* copy = a->getChild(1)->asGeode();
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->getDrawable(0) == shared.get(), !deep);
  }
  // The given group is not changed.
  EXPECT_EQ(group->getNumChildren(), 4u);
  EXPECT_EQ(group->getChild(0)->getNumParents(), 1u);
}

TEST(OSGSceneGraphUtilities, ReferencePointIsTheBoundingSphereCentre) {
  auto box = OSGShapeCreator::CreateOSGBox("b", {1, 2, 3}, {2, 2, 2}, osg::Vec4d(1, 1, 1, 1));
  box->setMatrix(osg::Matrix::translate(10, 0, 0));
  osg::ref_ptr<osg::Group> parent = new osg::Group;
  parent->addChild(box.get());
  const osg::Vec3d centre = OSGShapeCreator::EstimateReferencePoint(box.get());
  EXPECT_NEAR(centre.x(), 11, 1e-5);
  EXPECT_NEAR(centre.y(), 2, 1e-5);
  EXPECT_NEAR(centre.z(), 3, 1e-5);
}

TEST(OSGSceneGraphUtilities, TreeListingAppendsOneLinePerNode) {
  osg::ref_ptr<osg::Group> root = new osg::Group;
  root->setName("root");
  osg::ref_ptr<osg::Geode> geode = new osg::Geode;
  geode->addDrawable(new osg::Geometry);
  root->addChild(geode.get());
  osg::ref_ptr<osg::MatrixTransform> arm = new osg::MatrixTransform;
  arm->setName("arm");
  root->addChild(arm.get());

  std::string out = "before\n";
  OSGShapeCreator::PrintOsgTree_Recursive(root.get(), out, 0);
  EXPECT_EQ(out, "before\nroot [Group]\n\t??? [Geode]\n\tarm [MatrixTransform]\n");
  std::string nested;
  OSGShapeCreator::PrintOsgTree_Recursive(arm.get(), nested, 2);
  EXPECT_EQ(nested, "\t\tarm [MatrixTransform]\n");
}

}  // namespace
