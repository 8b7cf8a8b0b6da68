// The native peer of the Java canvas: it owns the viewer that draws into the canvas.

%{
#include "Pelmo4DCanvasPeer.h"
%}

class Pelmo4DCanvasPeer {
 public:
  Pelmo4DCanvasPeer();
  ~Pelmo4DCanvasPeer();
  // The peer keeps the viewer: Java must not delete it.
  Pelmo::PelmoViewer* getPelmoViewer();
  bool isInited();
};
