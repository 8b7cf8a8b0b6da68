/*
 * Keeps a flag under a mutex and lets waiters sleep on a condition variable until it is set. Since
 * the flag is remembered, a set() that comes before the wait is not lost.
 */
#include "Threads/Event.h"

#include <chrono>

namespace platform {

Event::Event(bool autoReset, bool initiallySet) : m_autoReset(autoReset), m_set(initiallySet) {}

// Notifies while holding the lock, so a released waiter may destroy the event at once.
void Event::set() {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_set = true;
  if (m_autoReset)
    m_condition.notify_one();
  else
    m_condition.notify_all();
}

void Event::reset() {
  std::lock_guard<std::mutex> lock(m_mutex);
  m_set = false;
}

void Event::wait() {
  std::unique_lock<std::mutex> lock(m_mutex);
  m_condition.wait(lock, [this] { return m_set; });
  // Cleared under the same lock, so no second waiter can take this trigger.
  if (m_autoReset) m_set = false;
}

bool Event::wait(int timeoutMillis) {
  std::unique_lock<std::mutex> lock(m_mutex);
  // The flag is tested first, so a time-out of 0 simply polls.
  if (!m_condition.wait_for(lock, std::chrono::milliseconds(timeoutMillis),
                            [this] { return m_set; }))
    return false;
  if (m_autoReset) m_set = false;
  return true;
}

}  // namespace platform
