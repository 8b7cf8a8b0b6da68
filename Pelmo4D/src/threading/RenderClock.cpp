/*
 * Adds up capped frame steps in microseconds and hands out the total in seconds.
 */
#include "threading/RenderClock.h"

#include <algorithm>

namespace Pelmo {

std::uint64_t RenderClock::offLineStepMicroseconds(float step) {
  if (!(step > 0.0f)) return 0;  // also NaN
  if (step >= static_cast<float>(maxStep)) return maxStep;
  return static_cast<std::uint64_t>(step);
}

void RenderClock::advance(std::uint64_t step) { total += std::min(step, maxStep); }

// The division is done in double: 1500000 gives 1.5, rounded only by the final cast.
float RenderClock::getSeconds() const {
  return static_cast<float>(static_cast<double>(total) / 1000000.0);
}

}  // namespace Pelmo
