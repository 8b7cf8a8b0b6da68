// The viewer moving from its own window to windows of another program (given by handle), as an
// embedding host does: the renderer's context and what the view shows survive each move, and a
// foreign window's size is followed. Needs an X display.
#include <X11/Xlib.h>
#include <gtest/gtest.h>

#include <OgreColourValue.h>
#include <OgreDataStream.h>
#include <OgreImage.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "math/Color3.h"
#include "support/EngineTestSupport.h"

namespace {

// The colour of a pixel of a saved image.
Ogre::ColourValue pixelOf(const std::string& file, size_t x, size_t y, size_t& width) {
  Ogre::Image image;
  std::ifstream in(file, std::ios::binary);
  Ogre::DataStreamPtr stream(new Ogre::FileStreamDataStream(&in, false));
  image.load(stream, "png");
  width = image.getWidth();
  return image.getColourAt(x, y, 0);
}

TEST(ViewerWindowTest, MovesFromItsOwnWindowToForeignWindowsAndFollowsTheirSize) {
  Display* display = XOpenDisplay(nullptr);
  ASSERT_NE(nullptr, display);
  pelmo_test::HostedViewer viewer;  // in a window of its own
  viewer->setBackgroundColor(Pelmo::Color3(0.0f, 1.0f, 0.0f));
  viewer.frames(2);

  Window windows[2];
  for (Window& window : windows) {
    window = XCreateSimpleWindow(display, DefaultRootWindow(display), 0, 0, 120, 90, 0, 0, 0);
    XMapWindow(display, window);
  }
  XSync(display, False);
  for (const Window window : windows) {
    viewer->setWindow(std::to_string(window), 120, 90);
    viewer.frames(2);
    viewer->saveRenderToFile("shot", "png");  // only the window that shows the view
    EXPECT_FALSE(std::filesystem::exists("shot-1.png"));
    size_t width = 0;
    EXPECT_EQ(Ogre::ColourValue::Black, pixelOf("shot.png", 0, 0, width))
        << "a new window's viewport has the renderer's default background";
    EXPECT_EQ(120u, width);
    viewer->setBackgroundColor(Pelmo::Color3(0.0f, 1.0f, 0.0f));
  }

  // The owner sizes its window; the viewer follows when told the new size, background and all.
  XResizeWindow(display, windows[1], 200, 150);
  XSync(display, False);
  viewer->resize(200, 150);
  viewer.frames(1);
  int width = 0, height = 0;
  viewer->getSize(width, height);
  EXPECT_EQ(200, width);
  EXPECT_EQ(150, height);
  viewer->saveRenderToFile("shot", "png");
  size_t shotWidth = 0;
  EXPECT_EQ(Ogre::ColourValue(0.0f, 1.0f, 0.0f), pixelOf("shot.png", 0, 0, shotWidth));
  EXPECT_EQ(200u, shotWidth);

  viewer->shutdown();
  for (const Window window : windows) XDestroyWindow(display, window);
  XCloseDisplay(display);
}

}  // namespace
