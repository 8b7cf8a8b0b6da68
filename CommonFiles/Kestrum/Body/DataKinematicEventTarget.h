#pragma once
// What a timed-motion event switches: an object with one on/off flag (a gesture tracker's
// recording, for instance). Events hold it, untyped, in their data slot 0 as a pointer to this
// interface; they neither own nor delete it.
#include "CopyPolicy.h"

class DataKinematicEventTarget {
 public:
  VANTOR_DEFAULT_COPY_AND_MOVE(DataKinematicEventTarget);
  DataKinematicEventTarget() = default;
  virtual ~DataKinematicEventTarget() = default;

  // Sets (true) or clears (false) the flag.
  virtual void SetEventFlag(bool on) = 0;
};
