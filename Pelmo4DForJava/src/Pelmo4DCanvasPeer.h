#pragma once
#include <memory>
#include <string>

#include "Support/CopyPolicy.h"

namespace Pelmo {
class PelmoViewer;
}

// The native side of the Java canvas pelmo4dforjava.Pelmo4DCanvas: owns one engine viewer, which
// it constructs (not initialises) with itself and shuts down and deletes with itself, and keeps
// what it needs to notice changes between paints (the size last given to the viewer and the
// window-handle text of the last paint that had a window). The viewer's initialisation and frame
// updates run on the Java thread that paints the canvas (see paint), which so becomes the
// engine's render thread; the engine's own render thread is never started.
class Pelmo4DCanvasPeer {
 public:
  Pelmo4DCanvasPeer();
  ~Pelmo4DCanvasPeer();
  // A copy would shut down and delete the viewer twice.
  VANTOR_NO_COPY_NO_MOVE(Pelmo4DCanvasPeer);

  // The peer keeps ownership of its viewer.
  Pelmo::PelmoViewer* getPelmoViewer() { return viewer.get(); }
  bool isInited();

  // One paint with the canvas's window-handle text ("0": no native window yet), size and engine
  // time: initialises the viewer at the first paint with a window, follows window and size
  // changes and draws one frame. Writes its notes to the standard error stream. A failed
  // initialisation is written there too and the paint goes on (the window and size are kept,
  // resize and update reach the viewer); the next paint with a window tries it again. Only the
  // engine's exception of the initialisation is caught here.
  void paint(const std::string& windowHandle, int width, int height, float time);

 private:
  std::unique_ptr<Pelmo::PelmoViewer> viewer;
  int width;
  int height;
  std::string lastWindowHandle;
};
