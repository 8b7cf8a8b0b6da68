/*
 * Adds up frame steps in an integer total and converts it to seconds on request.
 */
#include "RenderClock.h"

#include <algorithm>

namespace Pelmo {

// A step above maxStep counts as maxStep, so a long stall cannot make the clock jump.
void RenderClock::advance(std::uint64_t step) { total += std::min(step, maxStep); }

float RenderClock::getSeconds() const { return static_cast<float>(static_cast<double>(total) / 1000000.0); }

}  // namespace Pelmo
