#include "Display/Display.h"

#include <cstdlib>

#include <gtest/gtest.h>

namespace {

// Every test case runs in its own process, so changing the environment here stays local.
TEST(Display, NoDisplayMeansNoWindows) {
  ::unsetenv("DISPLAY");
  EXPECT_FALSE(platform::CanOpenWindows());
  ::setenv("DISPLAY", ":-1", 1);
  EXPECT_FALSE(platform::CanOpenWindows());
}

TEST(Display, TheTestDisplayAcceptsWindows) {
  if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no display in this run";
  EXPECT_TRUE(platform::CanOpenWindows());
}

}  // namespace
