#pragma once
// A stopwatch in wall-clock seconds over a steady clock, started on construction and by Start.
// The gait module times its path search with it. Raises no messages.
#include <chrono>

#include "CopyPolicy.h"

class SimpleTimer {
 public:
  VANTOR_DEFAULT_COPY_AND_MOVE(SimpleTimer);
  SimpleTimer() { Start(); }
  void Start() { m_start = std::chrono::steady_clock::now(); }
  // Seconds since construction or the latest Start.
  double GetElapsedSeconds() const {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - m_start).count();
  }

 private:
  std::chrono::steady_clock::time_point m_start;
};
