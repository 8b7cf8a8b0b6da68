/*
 * Hands calls from other threads to the render thread through a locked queue: run adds an entry
 * and waits, frameStarted executes it and wakes the waiting threads.
 */
#include "FrameCalls.h"

#include <chrono>

#include "core/PelmoException.h"
#include "threading/RenderThread.h"

namespace KIVEN {

FrameCalls::FrameCalls(Pelmo::RenderThread& thread) : renderThread(thread) {}

FrameCalls::~FrameCalls() = default;

void FrameCalls::run(const std::function<void()>& call) {
  if (renderThread.isRenderThread()) {
    call();
    return;
  }
  Pending pending{&call, nullptr, false};
  std::unique_lock<std::mutex> guard(lock);
  queue.push_back(&pending);
  while (!pending.done) {
    finished.wait_for(guard, std::chrono::milliseconds(100));
    if (!pending.done && renderThread.isFinished()) {
      // The entry lives on this stack frame, so its pointer must leave the queue before the throw.
      for (auto it = queue.begin(); it != queue.end(); ++it) {
        if (*it == &pending) {
          queue.erase(it);
          break;
        }
      }
      throw Pelmo::PelmoException("The render thread has stopped");
    }
  }
  if (pending.error) std::rethrow_exception(pending.error);
}

bool FrameCalls::frameStarted(const Ogre::FrameEvent&) {
  // Held while the calls run; a nested run on this thread executes directly and does not lock
  // again.
  std::lock_guard<std::mutex> guard(lock);
  while (!queue.empty()) {
    Pending* pending = queue.front();
    queue.pop_front();
    try {
      (*pending->call)();
    } catch (...) {
      pending->error = std::current_exception();
    }
    pending->done = true;
  }
  finished.notify_all();
  return true;
}

}  // namespace KIVEN
