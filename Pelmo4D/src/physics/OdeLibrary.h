#pragma once
#include "Support/CopyPolicy.h"

namespace Pelmo {

// The engine's hold on the rigid-body library for the life of a viewer. The library's
// initialisation is counted per process: every holder initialises it once and closes it once,
// and the library shuts down only when the last holder (of this engine or of any other library
// in the process) has closed it. Construct and destroy it on any thread; the thread that runs
// the physics calls prepareThread before its first one.
class OdeLibrary {
 public:
  // A copy would close the physics library a second time.
  VANTOR_NO_COPY_NO_MOVE(OdeLibrary);
  OdeLibrary();
  ~OdeLibrary();

  // Makes the calling thread ready to use the library (its per-thread data).
  static void prepareThread();
};

}  // namespace Pelmo
