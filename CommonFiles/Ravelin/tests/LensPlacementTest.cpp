/*
 * Feeds a table of pointers, lens sizes and screens to PlaceLens and FitLensToScreen, then checks
 * the corner returned and that a rectangle of the fitted size at that corner lies inside the
 * screen.
 */
#include "LensPlacement.h"

#include <gtest/gtest.h>

namespace {

struct LensCase {
  const char* what;
  QRect screen;
  QPoint pointer;
  QSize lens;
  QPoint expected;
};

TEST(MagnifierLens, StaysBesideThePointerAndWhollyOnTheScreen) {
  const QRect screen(0, 0, 1280, 1024);
  // The gap keeps pointer and lens apart on each axis: 640 + 28 = 668 where there is room on the
  // right, 1270 - 28 - 640 = 602 where the lens flips to the left.
  const QSize gap(28, 24);
  const LensCase cases[] = {
      {"room below and right", screen, {640, 500}, {320, 224}, {668, 524}},
      {"near the right and bottom edges: above and left",
       screen,
       {1270, 1020},
       {640, 512},
       {602, 484}},
      {"near the left edge, as wide as the screen", screen, {5, 100}, {1280, 224}, {0, 124}},
      {"wider than the screen: cut to it", screen, {600, 500}, {1600, 1024}, {0, 0}},
      {"no room on either side: against the nearer edge",
       screen,
       {640, 100},
       {900, 224},
       {380, 124}},
      {"a screen that does not start at 0",
       QRect(1280, 0, 1024, 768),
       {1290, 10},
       {640, 512},
       {1318, 34}},
      {"left of a screen that does not start at 0",
       QRect(1280, 0, 1024, 768),
       {2300, 760},
       {640, 512},
       {1632, 224}},
  };
  for (const LensCase& c : cases) {
    const QPoint place = PlaceLens(c.pointer, c.lens, gap, c.screen);
    const QSize size = FitLensToScreen(c.lens, c.screen);
    EXPECT_EQ(place, c.expected) << c.what;
    EXPECT_TRUE(c.screen.contains(QRect(place, size))) << c.what;
  }
}

}  // namespace
