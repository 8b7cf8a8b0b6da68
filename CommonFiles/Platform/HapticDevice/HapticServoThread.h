#pragma once
// The thread a haptic kit runs its servo routine on: started once with a routine and a priority
// level (1 is the haptic level, the highest; the priority is recorded, not given to the system,
// which would need privileges), joined when the object is destroyed. Raises no numbered message.
#include <functional>
#include <thread>

#include "CopyPolicy.h"

namespace platform {

class HapticServoThread {
 public:
  HapticServoThread() = default;
  ~HapticServoThread();
  // A copy would share the servo thread, which only one object may join.
  VANTOR_NO_COPY_NO_MOVE(HapticServoThread);

  // Runs the routine once on a new thread; false when the thread was started before.
  bool Start(std::function<void()> routine, int priorityLevel);
  bool IsStarted() const { return m_thread.joinable(); }
  int GetPriorityLevel() const { return m_priorityLevel; }

 private:
  std::thread m_thread;
  int m_priorityLevel = 0;
};

}  // namespace platform
