#include "Foundation/OSGHighlighter.h"

#include <gtest/gtest.h>
#include <osg/ComputeBoundsVisitor>
#include <osg/Geode>
#include <osg/ShapeDrawable>

namespace {

// A solid box of edges 2, 4, 6 centred at (1, 1, 1).
osg::ref_ptr<osg::Node> boxNode() {
  osg::ref_ptr<osg::Geode> geode = new osg::Geode;
  geode->addDrawable(new osg::ShapeDrawable(new osg::Box(osg::Vec3(1, 1, 1), 2, 4, 6)));
  return geode;
}

// Bounds of a subtree in the coordinates above it (its own matrix applied).
osg::BoundingBox boundsOf(osg::Node* node) {
  osg::ComputeBoundsVisitor visitor;
  node->accept(visitor);
  return visitor.getBoundingBox();
}

void expectBox(const osg::BoundingBox& b, const osg::Vec3d& min, const osg::Vec3d& max) {
  EXPECT_NEAR(b.xMin(), min.x(), 1e-5);
  EXPECT_NEAR(b.yMin(), min.y(), 1e-5);
  EXPECT_NEAR(b.zMin(), min.z(), 1e-5);
  EXPECT_NEAR(b.xMax(), max.x(), 1e-5);
  EXPECT_NEAR(b.yMax(), max.y(), 1e-5);
  EXPECT_NEAR(b.zMax(), max.z(), 1e-5);
}

osg::MatrixTransform* childTransform(osg::Switch* s, unsigned i) {
  return dynamic_cast<osg::MatrixTransform*>(s->getChild(i));
}

TEST(OSGHighlighter, BuildsAVisibleBoxAndAxesUnderOneSwitch) {
  OSGHighlighter h;
  osg::Switch* s = h.GetOsgNode();
  ASSERT_NE(s, nullptr);
  EXPECT_EQ(s->getName(), "HighlighterSwitch");
  ASSERT_EQ(s->getNumChildren(), 2u);
  EXPECT_EQ(s->getChild(0)->getName(), "*SelectionBox*");
  EXPECT_EQ(s->getChild(1)->getName(), "Axes");
  EXPECT_TRUE(s->getValue(0));
  EXPECT_TRUE(s->getValue(1));
  // A unit wire box 0.1 % larger than the unit cube; axis lines of half-length 1.
  expectBox(boundsOf(s->getChild(0)), osg::Vec3d(-0.5005, -0.5005, -0.5005),
            osg::Vec3d(0.5005, 0.5005, 0.5005));
  osg::Group* axes = s->getChild(1)->asGroup();
  ASSERT_EQ(axes->getNumChildren(), 3u);
  EXPECT_EQ(axes->getChild(0)->getName(), "xAxis");
  EXPECT_EQ(axes->getChild(2)->getName(), "zAxis");
  expectBox(boundsOf(axes), osg::Vec3d(-1, -1, -1), osg::Vec3d(1, 1, 1));

  h.SetVisible(false);
  EXPECT_FALSE(s->getValue(0) || s->getValue(1));
  h.SetVisible(true);
  EXPECT_TRUE(s->getValue(0) && s->getValue(1));
}

TEST(OSGHighlighter, BoxAndAxesFollowTheNodeBounds) {
  OSGHighlighter h;
  h.SetVisible(false);
  osg::ref_ptr<osg::Node> node = boxNode();
  h.SetNode(node.get());
  osg::Switch* s = h.GetOsgNode();
  // Edges 2.002, 4.004 and 6.006 around (1, 1, 1).
  expectBox(boundsOf(s->getChild(0)), osg::Vec3d(1 - 1.001, 1 - 2.002, 1 - 3.003),
            osg::Vec3d(1 + 1.001, 1 + 2.002, 1 + 3.003));
  // Each axis reaches 6 (the largest side) from the centre on both sides.
  expectBox(boundsOf(s->getChild(1)), osg::Vec3d(-5, -5, -5), osg::Vec3d(7, 7, 7));
  EXPECT_FALSE(s->getValue(0) || s->getValue(1));  // still hidden

  const osg::Matrixd boxMatrix = childTransform(s, 0)->getMatrix();
  const osg::Matrixd axesMatrix = childTransform(s, 1)->getMatrix();
  h.SetNode(nullptr);
  EXPECT_EQ(childTransform(s, 0)->getMatrix(), boxMatrix);
  EXPECT_EQ(childTransform(s, 1)->getMatrix(), axesMatrix);

  // A node without geometry shrinks the highlight to a point.
  osg::ref_ptr<osg::Group> empty = new osg::Group;
  h.SetNode(empty.get());
  expectBox(boundsOf(s->getChild(0)), osg::Vec3d(0, 0, 0), osg::Vec3d(0, 0, 0));
}

TEST(OSGHighlighter, SetColorRebuildsTheBoxInPlace) {
  OSGHighlighter h;
  osg::ref_ptr<osg::Node> node = boxNode();
  h.SetNode(node.get());
  osg::Switch* s = h.GetOsgNode();
  osg::ref_ptr<osg::Node> oldBox = s->getChild(0);
  h.SetColor(osg::Vec4d(0, 1, 1, 1));
  ASSERT_EQ(s->getNumChildren(), 2u);
  EXPECT_NE(s->getChild(0), oldBox.get());
  EXPECT_EQ(s->getChild(0)->getName(), "*SelectionBox*");
  EXPECT_EQ(s->getChild(1)->getName(), "Axes");
  // The rebuilt box is 5 % larger than the bounds, still around (1, 1, 1).
  expectBox(boundsOf(s->getChild(0)), osg::Vec3d(1 - 1.05, 1 - 2.1, 1 - 3.15),
            osg::Vec3d(1 + 1.05, 1 + 2.1, 1 + 3.15));
  EXPECT_TRUE(s->getValue(0) && s->getValue(1));

  // Hidden stays hidden through a colour change; copies share the nodes.
  h.SetVisible(false);
  h.SetColor(osg::Vec4d(1, 0, 1, 1));
  EXPECT_FALSE(s->getValue(0) || s->getValue(1));
  OSGHighlighter copy(h);
  EXPECT_EQ(copy.GetOsgNode(), s);
}

}  // namespace
