#pragma once
#include <cstdint>
#include "Support/CopyPolicy.h"

namespace Pelmo {

// The render thread's engine clock in whole microseconds. It is 64 bits wide, so it never wraps
// back in time, and no single step advances it by more than maxStep (0.1 s).
class RenderClock {
 public:
  VANTOR_DEFAULT_COPY_AND_MOVE(RenderClock);
  static constexpr std::uint64_t maxStep = 100000;

  RenderClock() = default;
  explicit RenderClock(std::uint64_t totalMicroseconds) : total(totalMicroseconds) {}

  // Adds the step, capped at maxStep.
  void advance(std::uint64_t stepMicroseconds);
  // The off-line step (a float holding whole microseconds) as a step of this clock: cut toward
  // zero and capped at maxStep; a negative or undefined step (from a frame rate of 0 or below)
  // is 0, so the clock stands still instead of jumping.
  static std::uint64_t offLineStepMicroseconds(float step);
  std::uint64_t getTotalMicroseconds() const { return total; }
  // The total in seconds, as the viewer's update takes it.
  float getSeconds() const;

 private:
  std::uint64_t total = 0;
};

}  // namespace Pelmo
