#include "Pelmo4DCanvasPeer.h"

#include <iostream>

#include "core/PelmoException.h"
#include "core/PelmoViewer.h"

Pelmo4DCanvasPeer::Pelmo4DCanvasPeer() : viewer(new Pelmo::PelmoViewer()), width(-1), height(-1) {}

Pelmo4DCanvasPeer::~Pelmo4DCanvasPeer() {
  if (viewer) {
    // A viewer that never got initialised has nothing to shut down; shutdown knows that.
    viewer->shutdown();
    viewer.reset();
  }
}

bool Pelmo4DCanvasPeer::isInited() { return viewer->isInitialized(); }

void Pelmo4DCanvasPeer::paint(const std::string& windowHandle, int newWidth, int newHeight,
                              float time) {
  if (windowHandle == "0") return;  // no native window yet: nothing changes
  if (!viewer->isInitialized()) {
    std::cerr << "Native init...\n" << std::flush;
    try {
      viewer->init(false, windowHandle);
    } catch (const Pelmo::PelmoException& e) {
      // The peer stays uninitialised and the next paint with a window tries again; this paint
      // goes on as after a start, and the viewer ignores what it cannot do yet.
      std::cerr << "Exception initializing PelmoViewer: " << e.getReason() << "\n" << std::flush;
    }
  } else if (windowHandle != lastWindowHandle) {
    std::cerr << "Surface info changed from " << lastWindowHandle << " to " << windowHandle
              << ". Invoking setWindow().\n"
              << std::flush;
    viewer->setWindow(windowHandle, newWidth, newHeight);
  }
  lastWindowHandle = windowHandle;
  if (newWidth != width || newHeight != height) {
    viewer->resize(newWidth, newHeight);
    width = newWidth;
    height = newHeight;
  }
  viewer->update(time);
}
