#include "InterfaceUse/XTestInputService.h"

#include <cstdlib>
#include <string>
#include <type_traits>

#include <gtest/gtest.h>

namespace {

// The services hold nothing but their settings: they copy member-wise.
static_assert(std::is_copy_constructible_v<XTestInputService> &&
              std::is_copy_assignable_v<XTestInputService>);

TEST(XTestInputService, AbsoluteCoordinatesMapBackToEveryPixel) {
  // The events scale pixel p to trunc(65535 / (size - 1) * p); the service must land on p again.
  for (int size : {2, 640, 1080, 1280, 1920, 2560, 3840, 7680}) {
    for (int p = 0; p < size; ++p) {
      const int absolute = static_cast<int>(65535.0 / (size - 1) * p);
      ASSERT_EQ(XTestInputService::AbsoluteToPixel(absolute, size), p) << "size " << size;
    }
  }
  EXPECT_EQ(XTestInputService::AbsoluteToPixel(40000, 1), 0);
  EXPECT_EQ(XTestInputService::AbsoluteToPixel(40000, 0), 0);
}

TEST(XTestInputService, WithoutADisplayTheConfiguredScreenSizeServes) {
  const char* display = std::getenv("DISPLAY");
  const std::string saved = display ? display : "";
  ::setenv("DISPLAY", ":-1", 1);
  XTestInputService service;
  int width = 0;
  int height = 0;
  service.GetScreenSize(width, height);
  EXPECT_EQ(width, 1920);
  EXPECT_EQ(height, 1080);
  service.SetConfiguredScreenSize(1024, 768);
  service.GetScreenSize(width, height);
  EXPECT_EQ(width, 1024);
  EXPECT_EQ(height, 768);
  // A copy keeps the configured size and then goes its own way.
  XTestInputService copy(service);
  copy.GetScreenSize(width, height);
  EXPECT_EQ(width, 1024);
  copy.SetConfiguredScreenSize(800, 600);
  service.GetScreenSize(width, height);
  EXPECT_EQ(width, 1024);
  // Nothing can be injected or read.
  GUIInputRecord move;
  move.flags = GUIInputRecord::kMove | GUIInputRecord::kAbsolute;
  EXPECT_FALSE(service.SendInput(move));
  int x = 0;
  int y = 0;
  EXPECT_FALSE(service.GetCursorPos(x, y));
  if (display) {
    ::setenv("DISPLAY", saved.c_str(), 1);
  } else {
    ::unsetenv("DISPLAY");
  }
}

}  // namespace
