#include <cmath>

#include <osg/LineWidth>

#include <gtest/gtest.h>

#include "Foundation/OSGShapeCreator.h"
#include "SceneGraphProbe.h"

namespace {

using probe::kOffOverride;

const osg::Vec4d kRed(1, 0, 0, 1), kBlue(0, 0, 1, 1), kGrey(0.5, 0.5, 0.5, 1);

const osg::LineWidth* LineWidthOf(osg::Group* transform) {
  const osg::StateSet* state = probe::OnlyGeode(transform)->getStateSet();
  return dynamic_cast<const osg::LineWidth*>(state->getAttribute(osg::StateAttribute::LINEWIDTH));
}

void ExpectColourNear(const osg::Vec4d& actual, const osg::Vec4d& expected) {
  for (int i = 0; i < 4; ++i) EXPECT_NEAR(actual[i], expected[i], 1e-6) << "component " << i;
}

TEST(OSGLineShapes, LineHasTwoVerticesOfOneColourAndItsWidth) {
  auto line = OSGShapeCreator::CreateOSGLine("l", {0, 0, 0}, {1, 0, 0}, kGrey, 2.5);
  EXPECT_EQ(line->getName(), "l");
  EXPECT_TRUE(line->getMatrix().isIdentity());
  osg::Geometry* geometry = probe::GeometryOf(line.get());
  ASSERT_NE(geometry, nullptr);
  ASSERT_EQ(probe::NumVertices(geometry), 2u);
  EXPECT_EQ(probe::Vertex(geometry, 1), osg::Vec3d(1, 0, 0));
  ASSERT_EQ(geometry->getNumPrimitiveSets(), 1u);
  EXPECT_EQ(geometry->getPrimitiveSet(0)->getMode(), GLenum(GL_LINES));
  EXPECT_EQ(probe::Indices(geometry->getPrimitiveSet(0)), probe::Sequence(0, 1));
  ASSERT_EQ(probe::NumColours(geometry), 2u);
  EXPECT_EQ(probe::Colour(geometry, 0), kGrey);
  EXPECT_EQ(probe::Colour(geometry, 1), kGrey);
  EXPECT_EQ(probe::Mode(probe::OnlyGeode(line.get()), GL_LIGHTING), kOffOverride);
  ASSERT_NE(LineWidthOf(line.get()), nullptr);
  EXPECT_FLOAT_EQ(LineWidthOf(line.get())->getWidth(), 2.5f);
}

TEST(OSGLineShapes, GradientRunsBetweenTwoColoursWithDefaultWidth) {
  auto line = OSGShapeCreator::CreateOSGLineGradient("g", {0, 0, 0}, {1, 0, 0}, kRed, kBlue);
  EXPECT_EQ(line->getName(), "g");
  osg::Geometry* geometry = probe::GeometryOf(line.get());
  ASSERT_NE(geometry, nullptr);
  ASSERT_EQ(probe::NumColours(geometry), 2u);
  EXPECT_EQ(geometry->getColorArray()->getBinding(), osg::Array::BIND_PER_VERTEX);
  EXPECT_EQ(probe::Colour(geometry, 0), kRed);
  EXPECT_EQ(probe::Colour(geometry, 1), kBlue);
  EXPECT_EQ(LineWidthOf(line.get()), nullptr);
  EXPECT_EQ(probe::Mode(probe::OnlyGeode(line.get()), GL_LIGHTING), kOffOverride);
}

struct DashCase {
  const char* what;
  osg::Vec3d end;
  double dash, gap;
  std::vector<double> positions;  // along the line, one per vertex
};

TEST(OSGLineShapes, DashesAreCutAtTheEndPointAndShadedAlongTheLine) {
  const std::vector<DashCase> cases = {
      {"last dash cut", {1, 0, 0}, 0.3, 0.1, {0, 0.3, 0.4, 0.7, 0.8, 1.0}},
      {"dash longer than the line", {1, 0, 0}, 2.0, 0.1, {0, 1.0}},
      {"along a diagonal", {0, 3, 4}, 2.0, 1.0, {0, 2, 3, 5}},
      // The end point falls into a gap: the dash that would begin beyond it is left out.
      {"end in a gap", {0.35, 0, 0}, 0.3, 0.1, {0, 0.3}},
  };
  for (const DashCase& c : cases) {
    SCOPED_TRACE(c.what);
    auto dashed =
        OSGShapeCreator::CreateOSGLineDashed("d", {0, 0, 0}, c.end, c.dash, c.gap, kRed, kBlue);
    EXPECT_EQ(dashed->getName(), "d");
    osg::Geometry* geometry = probe::GeometryOf(dashed.get());
    ASSERT_NE(geometry, nullptr);
    const double total = c.end.length();
    const osg::Vec3d u = c.end / total;
    ASSERT_EQ(probe::NumVertices(geometry), c.positions.size());
    for (unsigned i = 0; i < c.positions.size(); ++i)
      EXPECT_NEAR((probe::Vertex(geometry, i) - u * c.positions[i]).length(), 0.0, 1e-9)
          << "vertex " << i;
    EXPECT_EQ(probe::Indices(geometry->getPrimitiveSet(0)),
              probe::Sequence(0, c.positions.size() - 1));
    EXPECT_EQ(geometry->getPrimitiveSet(0)->getMode(), GLenum(GL_LINES));
    ASSERT_EQ(probe::NumColours(geometry), c.positions.size());
    for (unsigned i = 0; i < c.positions.size(); i += 2) {
      // The colour follows the dash pattern (the cut end takes the end colour).
      const double t0 = (i / 2) * (c.dash + c.gap) / total;
      const double t1 = std::min(((i / 2) * (c.dash + c.gap) + c.dash) / total, 1.0);
      ExpectColourNear(probe::Colour(geometry, i), kRed * (1 - t0) + kBlue * t0);
      ExpectColourNear(probe::Colour(geometry, i + 1), kRed * (1 - t1) + kBlue * t1);
    }
    EXPECT_EQ(LineWidthOf(dashed.get()), nullptr);
  }
}

TEST(OSGLineShapes, DashedLineEndsAtItsEndColourAndDegenerateCallsReturn) {
  auto dashed =
      OSGShapeCreator::CreateOSGLineDashed("d", {0, 0, 0}, {1, 0, 0}, 0.3, 0.1, kRed, kBlue);
  osg::Geometry* geometry = probe::GeometryOf(dashed.get());
  EXPECT_EQ(probe::Colour(geometry, 0), kRed);
  ExpectColourNear(probe::Colour(geometry, probe::NumColours(geometry) - 1), kBlue);

  // Start equal to end: nothing to draw.
  auto point =
      OSGShapeCreator::CreateOSGLineDashed("p", {1, 1, 1}, {1, 1, 1}, 0.3, 0.1, kRed, kBlue);
  EXPECT_EQ(point->getNumChildren(), 0u);
  // No pattern: one solid dash from start to end.
  auto solid =
      OSGShapeCreator::CreateOSGLineDashed("s", {0, 0, 0}, {1, 0, 0}, 0.0, 0.0, kRed, kBlue);
  osg::Geometry* solidGeometry = probe::GeometryOf(solid.get());
  ASSERT_NE(solidGeometry, nullptr);
  ASSERT_EQ(probe::NumVertices(solidGeometry), 2u);
  EXPECT_EQ(probe::Vertex(solidGeometry, 1), osg::Vec3d(1, 0, 0));
}

TEST(OSGLineShapes, StripRunsThroughThePointsInOneColour) {
  auto strip = OSGShapeCreator::CreateOSGLineStrip({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}}, kGrey, 3.0);
  EXPECT_EQ(strip->getName(), "");
  osg::Geometry* geometry = probe::GeometryOf(strip.get());
  ASSERT_NE(geometry, nullptr);
  ASSERT_EQ(probe::NumVertices(geometry), 3u);
  EXPECT_EQ(probe::Vertex(geometry, 2), osg::Vec3d(1, 1, 0));
  EXPECT_EQ(geometry->getPrimitiveSet(0)->getMode(), GLenum(GL_LINE_STRIP));
  EXPECT_EQ(probe::Indices(geometry->getPrimitiveSet(0)), probe::Sequence(0, 2));
  ASSERT_EQ(probe::NumColours(geometry), 1u);
  EXPECT_EQ(geometry->getColorArray()->getBinding(), osg::Array::BIND_OVERALL);
  EXPECT_EQ(probe::Colour(geometry, 0), kGrey);
  EXPECT_FLOAT_EQ(LineWidthOf(strip.get())->getWidth(), 3.0f);
}

double AngleOf(const osg::Vec3d& p) { return std::atan2(p.y(), p.x()); }

TEST(OSGLineShapes, ArcStepsAboutEveryCentimetreAndEndsExactlyAtItsEndAngle) {
  struct Case {
    const char* what;
    double radius, a, b;
    unsigned steps;
  } cases[] = {
      {"quarter of radius 0.1", 0.1, 0.0, M_PI / 2, 15},
      {"short arc uses at least 5 steps", 0.01, 0.0, 1.0, 5},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    auto arc = OSGShapeCreator::CreateOSGArc("arc", c.radius, c.a, c.b, kRed, kBlue, false);
    EXPECT_EQ(arc->getName(), "arc");
    ASSERT_EQ(arc->getNumChildren(), 1u);
    osg::Geometry* outline = probe::GeometryOf(arc.get());
    ASSERT_NE(outline, nullptr);
    const unsigned m = probe::NumVertices(outline);
    // n steps give n + 1 points up to b, then b once more (rounding may add one point).
    EXPECT_GE(m, c.steps + 1);
    EXPECT_LE(m, c.steps + 2);
    EXPECT_NEAR(AngleOf(probe::Vertex(outline, 0)), c.a, 1e-9);
    EXPECT_NEAR(AngleOf(probe::Vertex(outline, m - 1)), c.b, 1e-12);
    EXPECT_NEAR(AngleOf(probe::Vertex(outline, 1)) - c.a, (c.b - c.a) / c.steps, 1e-9);
    EXPECT_NEAR(probe::Vertex(outline, m / 2).length(), c.radius, 1e-12);
    EXPECT_EQ(outline->getPrimitiveSet(0)->getMode(), GLenum(GL_LINE_STRIP));
    EXPECT_EQ(probe::Indices(outline->getPrimitiveSet(0)), probe::Sequence(0, m - 1));
    // Colour of point i is taken at i / m: the last point stops short of the end colour.
    ASSERT_EQ(probe::NumColours(outline), m);
    EXPECT_EQ(probe::Colour(outline, 0), kRed);
    const double t = (m - 1.0) / m;
    ExpectColourNear(probe::Colour(outline, m - 1), kRed * (1 - t) + kBlue * t);
    const osg::Geode* geode = probe::OnlyGeode(arc.get());
    EXPECT_EQ(probe::Mode(geode, GL_LIGHTING), kOffOverride);
  }
}

TEST(OSGLineShapes, ArcAnglesAreOrderedAndNeverCrossPi) {
  // Given in either order, the arc runs counter-clockwise from the smaller angle.
  auto forward = OSGShapeCreator::CreateOSGArc("a", 1.0, 1.0, 2.0, kRed, kBlue, false);
  auto backward = OSGShapeCreator::CreateOSGArc("a", 1.0, 2.0, 1.0, kRed, kBlue, false);
  osg::Geometry* f = probe::GeometryOf(forward.get());
  osg::Geometry* b = probe::GeometryOf(backward.get());
  ASSERT_EQ(probe::NumVertices(f), probe::NumVertices(b));
  for (unsigned i = 0; i < probe::NumVertices(f); ++i) {
    EXPECT_EQ(probe::Vertex(f, i), probe::Vertex(b, i));
    EXPECT_EQ(probe::Colour(f, i), probe::Colour(b, i));
  }
  EXPECT_NEAR(AngleOf(probe::Vertex(b, 0)), 1.0, 1e-9);
  EXPECT_EQ(probe::Colour(b, 0), kRed);

  // 170 and -170 degrees: the arc goes the long way round through 0 (340 degrees).
  auto wide = OSGShapeCreator::CreateOSGArc("w", 1.0, 170 * M_PI / 180, -170 * M_PI / 180, kRed,
                                            kBlue, false);
  osg::Geometry* w = probe::GeometryOf(wide.get());
  const unsigned m = probe::NumVertices(w);
  EXPECT_NEAR(AngleOf(probe::Vertex(w, 0)), -170 * M_PI / 180, 1e-9);
  EXPECT_NEAR(AngleOf(probe::Vertex(w, m - 1)), 170 * M_PI / 180, 1e-9);
  bool passesZero = false;
  for (unsigned i = 0; i < m; ++i) passesZero |= probe::Vertex(w, i).x() > 0.999;
  EXPECT_TRUE(passesZero);
}

TEST(OSGLineShapes, ArcWithoutSpanHasNoChildren) {
  EXPECT_EQ(OSGShapeCreator::CreateOSGArc("a", 1, 1.0, 1.0005, kRed, kBlue, true)->getNumChildren(),
            0u);
  // A whole turn apart: equal once wrapped.
  auto turn = OSGShapeCreator::CreateOSGArc("t", 1, 0.5, 0.5 + 2 * M_PI, kRed, kBlue, true);
  EXPECT_EQ(turn->getName(), "t");
  EXPECT_EQ(turn->getNumChildren(), 0u);
}

TEST(OSGLineShapes, FilledArcAddsATranslucentSectorOfTriangles) {
  auto arc = OSGShapeCreator::CreateOSGArc("s", 0.1, 0.0, M_PI / 2, kRed, kBlue, true);
  ASSERT_EQ(arc->getNumChildren(), 2u);
  osg::Geometry* outline = probe::GeometryOf(arc.get(), 0);
  osg::Geometry* sector = probe::GeometryOf(arc.get(), 1);
  ASSERT_TRUE(outline && sector);
  const unsigned m = probe::NumVertices(outline);
  ASSERT_EQ(probe::NumVertices(sector), 3 * (m - 1));
  EXPECT_EQ(sector->getPrimitiveSet(0)->getMode(), GLenum(GL_TRIANGLES));
  EXPECT_EQ(probe::Indices(sector->getPrimitiveSet(0)), probe::Sequence(0, 3 * (m - 1) - 1));
  for (unsigned j = 1; j < m; j += m / 3) {
    SCOPED_TRACE(j);
    const unsigned k = 3 * (j - 1);
    EXPECT_EQ(probe::Vertex(sector, k), osg::Vec3d(0, 0, 0));
    EXPECT_EQ(probe::Vertex(sector, k + 1), probe::Vertex(outline, j - 1));
    EXPECT_EQ(probe::Vertex(sector, k + 2), probe::Vertex(outline, j));
    EXPECT_EQ(probe::Colour(sector, k + 1), probe::Colour(outline, j - 1));
    EXPECT_EQ(probe::Colour(sector, k + 2), probe::Colour(outline, j));
    ExpectColourNear(probe::Colour(sector, k),
                     (probe::Colour(outline, j - 1) + probe::Colour(outline, j)) * 0.5);
  }
  const osg::Geode* fill = probe::OnlyGeode(arc.get(), 1);
  EXPECT_EQ(probe::Mode(fill, GL_BLEND), probe::kOn);
  EXPECT_EQ(probe::Mode(fill, GL_DEPTH_TEST), probe::kOn);
  EXPECT_EQ(probe::Mode(fill, GL_LIGHTING), kOffOverride);
  EXPECT_EQ(fill->getStateSet()->getRenderingHint(), osg::StateSet::TRANSPARENT_BIN);
  EXPECT_EQ(probe::OnlyGeode(arc.get(), 0)->getStateSet()->getRenderingHint(),
            osg::StateSet::DEFAULT_BIN);
}

struct AxisExpectation {
  const char* name;
  osg::Vec3d end;
  osg::Vec4d colour;
};

void ExpectAxisLine(osg::Node* node, const AxisExpectation& expected, float width) {
  SCOPED_TRACE(expected.name);
  auto* line = dynamic_cast<osg::MatrixTransform*>(node);
  ASSERT_NE(line, nullptr);
  EXPECT_EQ(line->getName(), expected.name);
  osg::Geometry* geometry = probe::GeometryOf(line);
  ASSERT_NE(geometry, nullptr);
  EXPECT_EQ(probe::Vertex(geometry, 0), osg::Vec3d(0, 0, 0));
  EXPECT_EQ(probe::Vertex(geometry, 1), expected.end);
  EXPECT_EQ(probe::Colour(geometry, 0), expected.colour);
  EXPECT_FLOAT_EQ(LineWidthOf(line)->getWidth(), width);
}

TEST(OSGLineShapes, LineBuiltAxes) {
  const AxisExpectation x{"xAxis", {0.5, 0, 0}, {1, 0, 0, 1}};
  const AxisExpectation y{"yAxis", {0, 0.5, 0}, {0, 1, 0, 1}};
  const AxisExpectation z{"zAxis", {0, 0, 0.5}, {0, 0, 1, 1}};

  auto axes = OSGShapeCreator::CreateAxis2(0.5, 4.0);
  EXPECT_EQ(axes->getName(), "Axes");
  ASSERT_EQ(axes->getNumChildren(), 3u);
  ExpectAxisLine(axes->getChild(0), x, 4.0f);
  ExpectAxisLine(axes->getChild(1), y, 4.0f);
  ExpectAxisLine(axes->getChild(2), z, 4.0f);

  osg::ref_ptr<osg::Group> group = new osg::Group;
  OSGShapeCreator::AddShapeAxis(group.get(), 0.5, true, false, true);
  ASSERT_EQ(group->getNumChildren(), 2u);
  ExpectAxisLine(group->getChild(0), x, 1.0f);
  ExpectAxisLine(group->getChild(1), z, 1.0f);
}

}  // namespace
