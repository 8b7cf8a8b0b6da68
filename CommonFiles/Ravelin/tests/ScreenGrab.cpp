// Test helper (no tests): reads the X screen back into an image.
#include "support/ScreenGrab.h"

// Xlib last: its macros must not reach other headers.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace ravelintest {

cv::Mat GrabScreen() {
  Display* display = XOpenDisplay(nullptr);
  if (!display) return cv::Mat();
  const int screen = DefaultScreen(display);
  const int width = DisplayWidth(display, screen), height = DisplayHeight(display, screen);
  XImage* image =
      XGetImage(display, RootWindow(display, screen), 0, 0, width, height, AllPlanes, ZPixmap);
  cv::Mat result;
  if (image) {
    result.create(height, width, CV_8UC3);
    for (int y = 0; y < height; ++y)
      for (int x = 0; x < width; ++x) {
        const unsigned long pixel = XGetPixel(image, x, y);
        result.at<cv::Vec3b>(y, x) =
            cv::Vec3b(pixel & 0xff, (pixel >> 8) & 0xff, (pixel >> 16) & 0xff);
      }
    XDestroyImage(image);
  }
  XCloseDisplay(display);
  return result;
}

}  // namespace ravelintest
