/*
 * Suspends the calling thread, returning directly for zero or negative times.
 */
#include "Threads/Sleep.h"

#include <chrono>
#include <thread>

namespace platform {

void SleepMillis(int milliseconds) {
  if (milliseconds > 0) std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

}  // namespace platform
