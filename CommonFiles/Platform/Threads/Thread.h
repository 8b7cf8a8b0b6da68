#pragma once
// A thread object with a body: started once, joined explicitly, and outliving its system thread.
#include "CopyPolicy.h"

#include <atomic>
#include <thread>

namespace platform {

class Thread {
 public:
  Thread();
  // Joins a thread that is still running; subclasses whose body uses their own members must
  // stop and join it in their own destructor.
  virtual ~Thread();
  // A copy would share the system thread, which only one object may join.
  VANTOR_NO_COPY_NO_MOVE(Thread);

  // Creates the system thread, which runs execute() and then cleanup(). Throws std::logic_error
  // when the thread was started before.
  void start();
  // Blocks until the body has returned; returns at once when the thread was never started.
  void waitfor();

  bool isStarted() const { return m_started; }
  // True once the body and cleanup() have returned.
  bool isFinished() const { return m_finished; }
  // Identity of the system thread (default-constructed before start()).
  std::thread::id getId() const { return m_thread.get_id(); }

 protected:
  virtual void execute() = 0;
  virtual void cleanup() {}

 private:
  std::thread m_thread;
  std::atomic<bool> m_started{false};
  std::atomic<bool> m_finished{false};
};

}  // namespace platform
