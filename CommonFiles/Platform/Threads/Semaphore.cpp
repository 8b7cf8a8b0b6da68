#include "Threads/Semaphore.h"

#include <chrono>

namespace platform {

Semaphore::Semaphore(unsigned int count) : m_count(count) {}

// Notifies while holding the lock: a waiter cannot return (and destroy a semaphore that lives on
// its stack, as a cross-thread call's does) before post() has stopped touching it.
void Semaphore::post() {
  std::lock_guard<std::mutex> lock(m_mutex);
  ++m_count;
  m_condition.notify_one();
}

void Semaphore::wait() {
  std::unique_lock<std::mutex> lock(m_mutex);
  m_condition.wait(lock, [this] { return m_count > 0; });
  --m_count;
}

bool Semaphore::wait(int timeoutMillis) {
  std::unique_lock<std::mutex> lock(m_mutex);
  if (!m_condition.wait_for(lock, std::chrono::milliseconds(timeoutMillis),
                            [this] { return m_count > 0; }))
    return false;
  --m_count;
  return true;
}

}  // namespace platform
