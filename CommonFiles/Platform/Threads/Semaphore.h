#pragma once
// A counting semaphore with untimed and timed waits.
#include "CopyPolicy.h"

#include <condition_variable>
#include <mutex>

namespace platform {

class Semaphore {
 public:
  explicit Semaphore(unsigned int count = 0);
  // Waiters block on this object's mutex and condition: a copy's post() would never wake them.
  VANTOR_NO_COPY_NO_MOVE(Semaphore);

  // Raises the count by one and wakes one waiter. The waiter may destroy the semaphore as soon as
  // its wait returns.
  void post();
  // Waits until the count is positive, then lowers it by one.
  void wait();
  // As wait(), giving up after the time-out; true when the count was taken.
  bool wait(int timeoutMillis);

 private:
  std::mutex m_mutex;
  std::condition_variable m_condition;
  unsigned int m_count;
};

}  // namespace platform
