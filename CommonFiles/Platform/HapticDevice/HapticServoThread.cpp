#include "HapticServoThread.h"

#include <utility>

namespace platform {

HapticServoThread::~HapticServoThread() {
  if (m_thread.joinable()) m_thread.join();
}

bool HapticServoThread::Start(std::function<void()> routine, int priorityLevel) {
  if (m_thread.joinable() || !routine) return false;
  m_priorityLevel = priorityLevel;
  m_thread = std::thread(std::move(routine));
  return true;
}

}  // namespace platform
