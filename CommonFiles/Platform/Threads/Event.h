#pragma once
// A trigger that threads wait for. A manual-reset event stays set and releases every waiter until
// reset(); an auto-reset event releases one waiter and clears itself.
#include "CopyPolicy.h"

#include <condition_variable>
#include <mutex>

namespace platform {

class Event {
 public:
  explicit Event(bool autoReset = false, bool initiallySet = false);
  // Waiters block on this object's mutex and condition: a copy's set() would never wake them.
  VANTOR_NO_COPY_NO_MOVE(Event);

  void set();
  void reset();
  void wait();
  // True when the event was set within the time-out.
  bool wait(int timeoutMillis);

 private:
  std::mutex m_mutex;
  std::condition_variable m_condition;
  const bool m_autoReset;
  bool m_set;
};

}  // namespace platform
