#pragma once

namespace platform {

// Suspends the calling thread for the given number of milliseconds (nothing for 0 or less).
void SleepMillis(int milliseconds);

}  // namespace platform
