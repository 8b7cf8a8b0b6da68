/*
 * Runs a subclass's body on a system thread, allowing one start per object.
 */
#include "Threads/Thread.h"

#include <stdexcept>

namespace platform {

Thread::Thread() = default;

Thread::~Thread() {
  if (m_thread.joinable()) m_thread.join();
}

void Thread::start() {
  if (m_started.exchange(true)) throw std::logic_error("thread started twice");
  m_thread = std::thread([this] {
    execute();
    cleanup();
    m_finished = true;
  });
}

void Thread::waitfor() {
  // A body waiting for its own thread returns at once, since a thread cannot join itself.
  if (m_thread.joinable() && m_thread.get_id() != std::this_thread::get_id()) m_thread.join();
}

}  // namespace platform
