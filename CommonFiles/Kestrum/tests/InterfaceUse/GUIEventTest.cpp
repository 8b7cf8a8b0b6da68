#include "InterfaceUse/GUIEvent.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <random>
#include <vector>

#include "RecordingInputService.h"

namespace {

using interfaceusetest::RecordingInputService;

TEST(GUIEvent, ConstructorsSetTheDefaults) {
  GUIEvent plain;
  EXPECT_EQ(plain.GetNodeClassType(), KestrumNode::CT_GUIEvent);
  EXPECT_EQ(plain.GetType(), GUIEvent::ET_None);
  EXPECT_DOUBLE_EQ(plain.GetAcceptableDistanceFromTarget(), 1.0);
  EXPECT_DOUBLE_EQ(plain.GetGUIParam_FITTS(0), 1.0);
  EXPECT_DOUBLE_EQ(plain.GetGUIParam_FITTS(1), 1.0);
  EXPECT_DOUBLE_EQ(plain.GetGUIParam_HTF(2), 0.0);

  GUIEvent typed(GUIEvent::ET_MouseMotion, "e1");
  EXPECT_EQ(typed.GetType(), GUIEvent::ET_MouseMotion);
  EXPECT_EQ(typed.GetId(), "e1");
  EXPECT_DOUBLE_EQ(typed.GetGUIParam_FITTS(0), 0.0);
  EXPECT_DOUBLE_EQ(typed.GetGUIParam_FITTS(1), 0.0);
  EXPECT_FALSE(typed.IsMouseMoving());
  EXPECT_FALSE(typed.getCascadeMode());
}

TEST(GUIEvent, AbsoluteMovesScaleTheLastPixelTo65535) {
  RecordingInputService screen(1920, 1080);
  GUIEvent event;
  const struct {
    int x, y, dx, dy;
  } cases[] = {{0, 0, 0, 0}, {1919, 1079, 65535, 65535}, {960, 540, 32784, 32797}};
  for (const auto& c : cases) {
    screen.records.clear();
    event.MoveMouse(c.x, c.y);
    ASSERT_EQ(screen.records.size(), 1u);
    const GUIInputRecord& r = screen.records[0];
    EXPECT_EQ(r.kind, GUIInputRecord::K_Mouse);
    EXPECT_EQ(r.dx, c.dx) << c.x;
    EXPECT_EQ(r.dy, c.dy) << c.y;
    EXPECT_EQ(r.flags, 0x8001);
  }
}

TEST(GUIEvent, ButtonsAndKeysBecomeOneRecordEach) {
  RecordingInputService screen(800, 600);
  GUIEvent event;
  event.MouseButtonDown(8);
  event.MouseButtonUp(16);
  event.PressKey(65);
  event.ReleaseKey(65);
  ASSERT_EQ(screen.records.size(), 4u);
  EXPECT_EQ(screen.records[0].kind, GUIInputRecord::K_Mouse);
  EXPECT_EQ(screen.records[0].flags, 8);
  EXPECT_EQ(screen.records[0].dx, 0);
  EXPECT_EQ(screen.records[1].flags, 16);
  EXPECT_EQ(screen.records[2].kind, GUIInputRecord::K_Keyboard);
  EXPECT_EQ(screen.records[2].virtualKey, 65);
  EXPECT_EQ(screen.records[2].flags, 0);
  EXPECT_EQ(screen.records[3].flags, GUIInputRecord::kKeyUp);

  // Cascade mode makes no input at all.
  screen.records.clear();
  event.setCascadeMode(true);
  event.MouseButtonDown(2);
  event.MoveMouse(5, 5);
  event.PressKey(65);
  event.ReleaseKey(65);
  EXPECT_TRUE(screen.records.empty());
}

TEST(GUIEvent, UpdateMouseWalksThePathClampedToTheScreen) {
  RecordingInputService screen(1920, 1080);
  GUIEvent event;
  event.SetMousePath({{-5, 10}, {100, -3}, {2500, 2000}});
  event.SetNumMouseSteps(3);
  const cv::Point expected[] = {{0, 10}, {100, 0}, {1919, 1079}};
  for (const cv::Point& p : expected) {
    ASSERT_TRUE(event.UpdateMouse());
    EXPECT_TRUE(event.IsMouseMoving());
    EXPECT_EQ(event.GetMouseX(), p.x);
    EXPECT_EQ(event.GetMouseY(), p.y);
  }
  EXPECT_FALSE(event.UpdateMouse());
  EXPECT_FALSE(event.IsMouseMoving());
  // The clamped points are stored back.
  EXPECT_EQ(event.GetMousePath()[0], cv::Point(0, 10));
  EXPECT_EQ(event.GetMousePath()[2], cv::Point(1919, 1079));
  ASSERT_EQ(screen.records.size(), 3u);
  EXPECT_EQ(screen.records[2].dx, 65535);
  EXPECT_EQ(screen.records[0].dx, 0);

  event.Reset();
  EXPECT_EQ(event.GetMouseStepCurrent(), 0);
  EXPECT_EQ(event.GetMouseX(), 0);
}

TEST(GUIEvent, CascadeModeAdvancesWithoutMovingAndEmptyPathsEndAtOnce) {
  RecordingInputService screen(1920, 1080);
  GUIEvent event;
  event.setCascadeMode(true);
  event.SetMousePosition(7, 8);
  event.SetMousePath({{-5, 10}, {20, 30}});
  event.SetNumMouseSteps(2);
  EXPECT_TRUE(event.UpdateMouse());
  EXPECT_TRUE(event.UpdateMouse());
  EXPECT_FALSE(event.UpdateMouse());
  EXPECT_EQ(event.GetMouseX(), 7);
  EXPECT_EQ(event.GetMouseY(), 8);
  EXPECT_EQ(event.GetMousePath()[0], cv::Point(-5, 10));
  EXPECT_TRUE(screen.records.empty());

  GUIEvent empty;
  EXPECT_FALSE(empty.UpdateMouse());
  EXPECT_FALSE(empty.IsMouseMoving());

  // A step count beyond the stored points stops where the points end.
  GUIEvent overlong;
  overlong.setCascadeMode(true);
  overlong.SetMousePath({{1, 1}});
  overlong.SetNumMouseSteps(5);
  EXPECT_TRUE(overlong.UpdateMouse());
  EXPECT_FALSE(overlong.UpdateMouse());
}

TEST(GUIEvent, DeviationFromTheOptimalPathAndTheMidPoint) {
  GUIEvent event;
  EXPECT_DOUBLE_EQ(event.getPathDeviation(cv::Point(1, 1)), -1.0);
  EXPECT_EQ(event.getMidPoint(), cv::Point(0, 0));

  event.SetOptimalMousePath({{0, 0}, {10, 0}, {20, 0}, {30, 0}});
  event.SetOptimalNumMouseSteps(3);
  EXPECT_DOUBLE_EQ(event.getPathDeviation(cv::Point(10, 4)), 4.0);
  // Only the first three points count: (30, 0) is not considered.
  EXPECT_DOUBLE_EQ(event.getPathDeviation(cv::Point(30, 0)), 10.0);
  // With no optimal steps the first point still counts.
  event.SetOptimalNumMouseSteps(0);
  EXPECT_DOUBLE_EQ(event.getPathDeviation(cv::Point(3, 4)), 5.0);

  event.SetMousePath({{1, 1}, {2, 2}, {3, 3}, {4, 4}, {5, 5}});
  event.SetNumMouseSteps(5);
  EXPECT_EQ(event.getMidPoint(), cv::Point(3, 3));
}

// The deviation measured against every counted point, one after the other.
double deviationFromEveryPoint(const MousePath& optimal, int steps, const cv::Point& p) {
  const int n = std::max(1, std::min(steps, static_cast<int>(optimal.size())));
  double best = 0.0;
  for (int i = 0; i < n; ++i) {
    const double dx = static_cast<double>(p.x) - optimal[i].x;
    const double dy = static_cast<double>(p.y) - optimal[i].y;
    const double d = std::sqrt(dx * dx + dy * dy);
    if (i == 0 || d < best) best = d;
  }
  return best;
}

// Optimal paths of every shape on one event (so that each new path replaces the points measured
// against): slow and fast straight movements in all directions, steep ones, paths counted only
// in part, scattered points and points far out; the deviation of points near and far is the
// smallest distance to a counted point, exactly.
TEST(GUIEvent, DeviationIsTheDistanceOfTheNearestCountedOptimalPoint) {
  auto straight = [](cv::Point2d s, cv::Point2d c, int n) {
    MousePath path;
    for (int i = 0; i < n; ++i) {
      const double t = static_cast<double>(i + 1) / n;
      path.emplace_back(static_cast<int>(t * c.x + (1.0 - t) * s.x),
                        static_cast<int>(t * c.y + (1.0 - t) * s.y));
    }
    return path;
  };
  std::mt19937 random(83);
  auto scattered = [&random](int n, int range) {
    std::uniform_int_distribution<int> coordinate(-range, range);
    MousePath path;
    for (int i = 0; i < n; ++i) path.emplace_back(coordinate(random), coordinate(random));
    return path;
  };
  struct Case {
    const char* name;
    MousePath optimal;
    int steps;
  };
  const Case cases[] = {
      {"slow, left and up", straight({980, 824}, {150, 120}, 24000), 24000},
      {"fast, right and down", straight({10, 20}, {1270, 1000}, 30), 30},
      {"steep, down", straight({640, 0}, {652, 1023}, 4000), 4000},
      {"steep, up, half counted", straight({400, 1000}, {380, 10}, 800), 400},
      {"one pixel", straight({5, 5}, {5, 5}, 50), 50},
      {"scattered", scattered(3000, 2000), 3000},
      {"scattered, ten counted", scattered(500, 600), 10},
      {"far out", straight({-1000000, 1000000}, {1000000, -1000000}, 5000), 5000},
  };
  std::uniform_int_distribution<int> near(-1500, 2500), far(-2000000000, 2000000000);
  GUIEvent event;
  MousePath previous = {cv::Point(7, 7)};
  event.SetOptimalMousePath(previous);
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The count changes first and is measured with, then the path alone.
    event.SetOptimalNumMouseSteps(c.steps);
    const cv::Point probe(640, 512);
    ASSERT_EQ(event.getPathDeviation(probe), deviationFromEveryPoint(previous, c.steps, probe));
    event.SetOptimalMousePath(c.optimal);
    previous = c.optimal;
    std::vector<cv::Point> points = {c.optimal.front(), c.optimal.back(),
                                     c.optimal[c.optimal.size() / 2]};
    for (int i = 0; i < 300; ++i) points.emplace_back(near(random), near(random));
    for (int i = 0; i < 20; ++i) points.emplace_back(far(random), far(random));
    for (const cv::Point& p : points)
      ASSERT_EQ(event.getPathDeviation(p), deviationFromEveryPoint(c.optimal, c.steps, p))
          << p.x << ", " << p.y;
  }
}

}  // namespace
