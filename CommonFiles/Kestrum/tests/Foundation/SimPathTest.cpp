#include "Foundation/SimPath.h"

#include <cmath>
#include <memory>
#include <vector>

#include <osg/Group>

#include <gtest/gtest.h>

#include "Foundation/KestrumObject.h"

namespace {

void expectPoint(const double* p, double x, double y, double z, double tol = 1e-9) {
  EXPECT_NEAR(p[0], x, tol);
  EXPECT_NEAR(p[1], y, tol);
  EXPECT_NEAR(p[2], z, tol);
}

SimPath* makePath(const std::vector<std::vector<double>>& raw, SimPath::GenerationMethod method) {
  SimPath* path = new SimPath;
  for (const std::vector<double>& p : raw) path->AddRawPoint(p.data());
  path->GeneratePath(method, 1.0, false);
  return path;
}

TEST(SimPath, DensifyingInsertsEvenlySpacedPointsOnlyWhereNeeded) {
  SimPath path;
  const double a[3] = {0, 0, 0}, b[3] = {2.5, 0, 0}, c[3] = {3, 0, 0};
  path.AddRawPoint(a);
  path.AddRawPoint(b);
  path.AddRawPoint(c);
  double* original = path.GetRawPoint(1);
  path.IncreaseRawPointsDensity(1.0);
  ASSERT_EQ(path.GetNumRawPoints(), 5u);
  expectPoint(path.GetRawPoint(1), 2.5 / 3, 0, 0);
  expectPoint(path.GetRawPoint(2), 5.0 / 3, 0, 0);
  EXPECT_EQ(path.GetRawPoint(3), original);  // existing arrays move over unchanged
  expectPoint(path.GetRawPoint(4), 3, 0, 0);

  path.IncreaseRawPointsDensity(10.0);
  EXPECT_EQ(path.GetNumRawPoints(), 5u);
}

TEST(SimPath, GenerationMethodsGiveTheExpectedPointCounts) {
  // Open spline: two raw points stay as they are.
  std::unique_ptr<SimPath> two(makePath({{0, 0, 0}, {1, 0, 0}}, SimPath::GM_Spline));
  ASSERT_EQ(two->GetNumPoints(), 2u);
  expectPoint(two->GetPoint(1), 1, 0, 0);

  // Open spline through three: 11 points per segment, the last raw point is not among them.
  std::unique_ptr<SimPath> three(makePath({{0, 0, 0}, {1, 1, 0}, {2, 0, 0}}, SimPath::GM_Spline));
  ASSERT_EQ(three->GetNumPoints(), 22u);
  expectPoint(three->GetPoint(0), 0, 0, 0);
  expectPoint(three->GetPoint(11), 1, 1, 0);
  for (unsigned i = 0; i < three->GetNumPoints(); ++i)
    EXPECT_GT(std::fabs(three->GetPoint(i)[0] - 2) + std::fabs(three->GetPoint(i)[1]), 1e-9);

  // Closed spline through two: out along ten points, back along ten, ending at the start.
  std::unique_ptr<SimPath> loop(makePath({{0, 0, 0}, {1, 0, 0}}, SimPath::GM_ClosedSpline));
  ASSERT_EQ(loop->GetNumPoints(), 23u);
  expectPoint(loop->GetPoint(0), 0, 0, 0);
  expectPoint(loop->GetPoint(11), 1, 0, 0);
  expectPoint(loop->GetPoint(22), 0, 0, 0);

  // Closed spline through a square: 11 n + 1 points.
  std::unique_ptr<SimPath> square(
      makePath({{0, 0, 0}, {1, 0, 0}, {1, 1, 0}, {0, 1, 0}}, SimPath::GM_ClosedSpline));
  EXPECT_EQ(square->GetNumPoints(), 45u);
  expectPoint(square->GetEnd(), 0, 0, 0);

  // Method 0 copies; regenerating replaces the previous points.
  std::unique_ptr<SimPath> copy(makePath({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}, SimPath::GM_RawPoints));
  EXPECT_EQ(copy->GetNumPoints(), 3u);
  EXPECT_NE(copy->GetPoint(0), copy->GetRawPoint(0));
  copy->GeneratePath(SimPath::GM_Spline, 1.0, false);
  EXPECT_EQ(copy->GetNumPoints(), 22u);
}

TEST(SimPath, UnknownMethodLeavesThePathEmptyAndQueriesEndTheProcess) {
  std::unique_ptr<SimPath> path(
      makePath({{0, 0, 0}, {1, 0, 0}}, static_cast<SimPath::GenerationMethod>(7)));
  EXPECT_EQ(path->GetNumPoints(), 0u);
  EXPECT_EQ(path->GetStart(), nullptr);
  EXPECT_EQ(path->GetEnd(), nullptr);
  const double pos[3] = {0, 0, 0};
  double out[3];
  EXPECT_EXIT(path->GetPointOnPath(pos, out), testing::ExitedWithCode(1), "0280");
  EXPECT_EXIT(path->GetPointOnPath2D(pos, out), testing::ExitedWithCode(1), "0280a");
}

TEST(SimPath, NearestPointQueries) {
  std::unique_ptr<SimPath> path(makePath({{0, 0, 0}, {4, 0, 0}, {4, 4, 0}}, SimPath::GM_RawPoints));
  struct Case {
    double pos[3];
    double expected[3];
    unsigned nearest, other;
  };
  const Case cases[] = {
      {{1, 1, 0}, {1, 0, 0}, 0, 1},   // beside the first segment
      {{5, 3, 0}, {4, 3, 0}, 2, 1},   // beside the second segment
      {{-2, 1, 0}, {0, 0, 0}, 0, 0},  // before the start
      {{4, 6, 0}, {4, 4, 0}, 2, 2},   // beyond the end
  };
  for (const Case& c : cases) {
    double out[3];
    unsigned nearest = 99, other = 99;
    path->GetPointOnPath(c.pos, out, &nearest, &other);
    EXPECT_NEAR(out[0], c.expected[0], 0.1) << c.pos[0] << "," << c.pos[1];
    EXPECT_NEAR(out[1], c.expected[1], 0.1) << c.pos[0] << "," << c.pos[1];
    EXPECT_EQ(nearest, c.nearest);
    EXPECT_EQ(other, c.other);
  }

  // The horizontal variant ignores height and leaves the third value untouched.
  const double high[3] = {2, 1, 50};
  double out2[3] = {0, 0, -7};
  path->GetPointOnPath2D(high, out2);
  EXPECT_NEAR(out2[0], 2, 0.05);
  EXPECT_NEAR(out2[1], 0, 0.05);
  EXPECT_EQ(out2[2], -7);
}

TEST(SimPath, DirectionAndProgress) {
  std::unique_ptr<SimPath> path(
      makePath({{0, 0, 0}, {0, 2, 0}, {0, 4, 0}, {3, 4, 0}}, SimPath::GM_RawPoints));
  double dir[3];
  const double before[3] = {0, -3, 0};
  path->GetPathDirection(before, dir);
  expectPoint(dir, 0, 1, 0);
  const double nearEnd[3] = {2, 5, 0};
  path->GetPathDirection(nearEnd, dir);
  expectPoint(dir, 1, 0, 0);
  const double beyond[3] = {6, 4, 0};
  path->GetPathDirection(beyond, dir);
  expectPoint(dir, 1, 0, 0);

  // Beyond the last point the path is finished: zero vector, and a step stays where it is.
  double progress[3] = {9, 9, 9};
  EXPECT_TRUE(path->GetProgressVector(beyond, 1.0, progress));
  expectPoint(progress, 0, 0, 0);
  double pos[3] = {6, 4, 0}, stepEnd[3];
  path->GetLinearStepEndOnPath(pos, 0.5, stepEnd);
  expectPoint(stepEnd, 6, 4, 0);

  // On the way the progress vector is a unit vector heading along the path.
  double start[3] = {0.1, 0.5, 0};
  EXPECT_FALSE(path->GetProgressVector(start, 1.0, progress));
  EXPECT_NEAR(
      std::sqrt(progress[0] * progress[0] + progress[1] * progress[1] + progress[2] * progress[2]),
      1.0, 1e-9);
  EXPECT_GT(progress[1], 0.9);
  path->GetLinearStepEndOnPath(start, 0.5, stepEnd);
  EXPECT_NEAR(std::hypot(stepEnd[0] - 0.1, stepEnd[1] - 0.5), 0.5, 1e-9);
}

TEST(SimPath, DeviationAreaBetweenStepAndPath) {
  std::unique_ptr<SimPath> path(makePath({{0, 0, 0}, {10, 0, 0}}, SimPath::GM_RawPoints));
  // A step parallel to the path, one unit beside it, four units long.
  double start[3] = {1, 1, 0}, end[3] = {5, 1, 0};
  EXPECT_NEAR(path->GetDeviationFromPath(start, end, nullptr), 4.0, 0.05);

  // A step that crosses the path in the middle encloses two triangles of area 1 each.
  std::unique_ptr<SimPath> dense(
      makePath({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}, {3, 0, 0}, {4, 0, 0}, {5, 0, 0}, {6, 0, 0}},
               SimPath::GM_RawPoints));
  double s2[3] = {1, 1, 0}, e2[3] = {5, -1, 0};
  EXPECT_NEAR(dense->GetDeviationFromPath(s2, e2, nullptr), 2.0, 0.05);

  // With a debug group the step, its two end cones and the polygons are drawn.
  osg::ref_ptr<osg::Group> debug = new osg::Group;
  path->GetDeviationFromPath(start, end, debug.get());
  EXPECT_GE(debug->getNumChildren(), 3u);
}

TEST(SimPath, OrientationsAndCopies) {
  SimPath path;
  path.SetName("walk");
  const double p[3] = {1, 2, 3};
  const double wxyz[4] = {0.5, 0.5, 0.5, 0.5};
  path.AddRawPoint(p);
  path.AddRawPoint(p, wxyz);
  path.AddRawPoint(p, static_cast<const double*>(nullptr));
  path.AddRawPoint(p, osg::Quat(0, 0, 1, 0));
  const osg::Quat& q1 = path.GetQuat(1);
  EXPECT_DOUBLE_EQ(q1.x(), 0.5);
  EXPECT_DOUBLE_EQ(q1.w(), 0.5);
  EXPECT_EQ(path.GetQuat(2), osg::Quat(0, 0, 0, 1));
  EXPECT_EQ(path.GetQuat(3), osg::Quat(0, 0, 1, 0));
  path.GeneratePath(SimPath::GM_RawPoints, 1.0, false);

  SimPath copy(&path);
  EXPECT_EQ(copy.GetName(), "walk");
  ASSERT_EQ(copy.GetNumRawPoints(), 4u);
  ASSERT_EQ(copy.GetNumPoints(), 4u);
  EXPECT_NE(copy.GetRawPoint(0), path.GetRawPoint(0));
  EXPECT_NE(copy.GetPoint(0), path.GetPoint(0));
  expectPoint(copy.GetPoint(3), 1, 2, 3);
  EXPECT_EQ(copy.GetQuat(1), path.GetQuat(1));

  SimPath assigned;
  assigned = path;
  EXPECT_EQ(assigned.GetNumPoints(), 4u);
  EXPECT_NE(assigned.GetPoint(0), path.GetPoint(0));
  EXPECT_DOUBLE_EQ(path.GetLength(), 0.0);
}

TEST(SimPath, DrawingHasOneLinePerSegment) {
  std::unique_ptr<SimPath> path(makePath({{0, 0, 0}, {1, 0, 0}, {2, 0, 0}}, SimPath::GM_RawPoints));
  osg::ref_ptr<osg::Group> plain = path->CreateDrawing(false, false, osg::Vec4d(1, 0, 0, 1), 2.0);
  EXPECT_EQ(plain->getNumChildren(), 2u);
  EXPECT_EQ(plain->getChild(0)->getName(), "walk_line");
  osg::ref_ptr<osg::Group> full = path->CreateDrawing(true, true, osg::Vec4d(1, 0, 0, 1), 2.0);
  EXPECT_EQ(full->getNumChildren(), 2u + 3u + 2u);
  EXPECT_EQ(full->getChild(2)->getName(), "cone");
}

}  // namespace
