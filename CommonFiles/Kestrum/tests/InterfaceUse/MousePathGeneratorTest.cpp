#include "InterfaceUse/MousePathGenerator.h"

#include <cmath>
#include <cstdlib>

#include <gtest/gtest.h>

#include "Foundation/KestrumObject.h"
#include "Foundation/SimRandom.h"

namespace {

InterfaceUseParameters User(double wZ, double wP) {
  InterfaceUseParameters user;
  user.SetGUIParam_HTF(InterfaceUseParameters::HTF_WZ, wZ);
  user.SetGUIParam_HTF(InterfaceUseParameters::HTF_WP, wP);
  return user;
}

class MousePathGeneratorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_timeStep = KestrumObject::GetGlobalTimeStep();
    KestrumObject::SetParam(KestrumObject::SP_TimeStep, 0.025);
  }
  void TearDown() override { KestrumObject::SetParam(KestrumObject::SP_TimeStep, m_timeStep); }

  double m_timeStep = 0.0;
};

// Distance of p from the line through a and b.
double DistanceFromLine(const cv::Point& p, const cv::Point& a, const cv::Point& b) {
  const double dx = b.x - a.x;
  const double dy = b.y - a.y;
  return std::fabs(dy * (p.x - a.x) - dx * (p.y - a.y)) / std::hypot(dx, dy);
}

TEST_F(MousePathGeneratorTest, TwoControlPointsGiveTheStraightSegmentWithOnePointPerStep) {
  MousePathGenerator generator(User(2, 0.3));
  const double start[2] = {10.7, 20.2};
  const double end[2] = {110.9, 70.5};
  unsigned count = 0;
  const MousePath path = generator.calculateMousePathWexcombe(start, end, 2.0, count);
  ASSERT_EQ(count, 25u);
  ASSERT_EQ(path.size(), 25u);
  EXPECT_EQ(path.front(), cv::Point(10, 20));
  EXPECT_EQ(path.back(), cv::Point(110, 70));
  for (size_t i = 1; i < path.size(); ++i) {
    // Each of the two Bernstein terms is rounded on its own: at most one pixel off the line.
    EXPECT_LE(DistanceFromLine(path[i], path.front(), path.back()), 1.5) << "point " << i;
    EXPECT_GE(path[i].x, path[i - 1].x);
  }
}

TEST_F(MousePathGeneratorTest, CurvePointCountFollowsTheMovementTime) {
  // m = trunc(MT * 1.25 / (4 * time step)), at least 2.
  const struct {
    double movementTime;
    unsigned points;
  } cases[] = {{2.0, 25}, {0.1, 2}, {0.0, 2}, {1.0, 12}, {0.4, 5}, {10.0, 125}};
  MousePathGenerator generator(User(2, 0.0));
  const double start[2] = {0, 0};
  const double end[2] = {300, 0};
  for (const auto& c : cases) {
    unsigned count = 0;
    generator.calculateMousePathWexcombe(start, end, c.movementTime, count);
    EXPECT_EQ(count, c.points) << "MT " << c.movementTime;
  }
}

TEST_F(MousePathGeneratorTest, BinomialCoefficientsAndOutOfModelControlPointCounts) {
  EXPECT_EQ(MousePathGenerator(User(5, 0)).getBinomialCoefficient(2), 6);
  EXPECT_EQ(MousePathGenerator(User(13, 0)).getBinomialCoefficient(6), 924);
  EXPECT_EQ(MousePathGenerator(User(13, 0)).getBinomialCoefficient(0), 1);
  // Outside 2..13 the nearest count is used: no empty control array, no overflowing factorials.
  EXPECT_EQ(MousePathGenerator(User(0, 0)).GetNumControlPoints(), 2);
  EXPECT_EQ(MousePathGenerator(User(-3, 0)).GetNumControlPoints(), 2);
  EXPECT_EQ(MousePathGenerator(User(40, 0)).GetNumControlPoints(), 13);
}

TEST_F(MousePathGeneratorTest, BezierCurvePassesThroughItsEndControlPoints) {
  MousePathGenerator generator(User(4, 0));
  const MousePath control = {{0, 0}, {100, 300}, {200, -300}, {300, 0}};
  EXPECT_EQ(generator.getBezierCurvePoint(control, 0.0), cv::Point(0, 0));
  EXPECT_EQ(generator.getBezierCurvePoint(control, 1.0), cv::Point(300, 0));
  // At t = 0.5 each Bernstein term is rounded on its own, halves upwards: x = 0 + 38 + 75 + 38,
  // y = 0 + 113 - 112 + 0 (the exact point would be (150, 0)).
  EXPECT_EQ(generator.getBezierCurvePoint(control, 0.5), cv::Point(151, 1));
}

TEST_F(MousePathGeneratorTest, InnerControlPointLiesAlongTheLineWithinItsSpread) {
  // wZ = 3: one inner point between 0.1 and 1.1 of the way, offset by at most wP * D per axis.
  MousePathGenerator generator(User(3, 0.2));
  const cv::Point p0(100, 100);
  const cv::Point pn(500, 100);
  SimRandom::Seed(7);
  for (int i = 0; i < 200; ++i) {
    const cv::Point p = generator.getBezierBasePoint(p0, pn, 0);
    EXPECT_GE(p.x, 100 + 0.1 * 400 - 0.2 * 400 - 1);
    EXPECT_LE(p.x, 100 + 1.1 * 400 + 0.2 * 400 + 1);
    EXPECT_LE(std::abs(p.y - 100), 0.2 * 400 + 1);
  }
}

TEST_F(MousePathGeneratorTest, CurvedPathStartsOnTheStartAndEndsNearTheEnd) {
  MousePathGenerator generator(User(5, 0.1));
  const double start[2] = {100.9, 200.2};
  const double end[2] = {700.0, 600.0};
  const double distance = std::hypot(600.0, 400.0);
  unsigned count = 0;
  const MousePath path = generator.calculateMousePathWexcombe(start, end, 1.0, count);
  ASSERT_EQ(path.size(), count);
  // Near-start points (the start and 3..7 more), 12 curve points, 3..7 near-end points.
  EXPECT_GE(count, 1u + 3 + 12 + 3);
  EXPECT_LE(count, 1u + 7 + 12 + 7);
  EXPECT_EQ(path.front(), cv::Point(100, 200));
  EXPECT_LT(std::hypot(path.back().x - end[0], path.back().y - end[1]), 0.1 * distance + 1.0);
}

TEST_F(MousePathGeneratorTest, PathsOfOneSeedAreEqualAndAZeroDistanceStaysPut) {
  MousePathGenerator generator(User(6, 0.15));
  const double start[2] = {10, 10};
  const double end[2] = {900, 500};
  unsigned count = 0;
  SimRandom::Seed(31);
  const MousePath first = generator.calculateMousePathWexcombe(start, end, 1.5, count);
  const MousePath next = generator.calculateMousePathWexcombe(start, end, 1.5, count);
  SimRandom::Seed(31);
  EXPECT_EQ(generator.calculateMousePathWexcombe(start, end, 1.5, count), first);
  // The generator is not reseeded per path: the next path scatters differently.
  EXPECT_NE(next, first);

  // D = 0: the near radius is 0, no candidate is accepted early and each point is its base.
  const double here[2] = {321.7, 123.4};
  const MousePath near = generator.calculateCloseToStartMovement(here, 0.0, 1.0, true);
  ASSERT_GE(near.size(), 5u);  // the point and wZ - 2 = 4 or more
  for (const cv::Point& p : near) EXPECT_EQ(p, cv::Point(321, 123));
}

}  // namespace
