#pragma once
#include <OgreFrameListener.h>

#include <condition_variable>
#include <deque>
#include <exception>
#include <functional>
#include <mutex>

#include "Support/CopyPolicy.h"

namespace Pelmo {
class RenderThread;
}

namespace KIVEN {

// Runs the player's engine calls on the render thread between two frames, whether or not the
// engine's rendering is paused (the engine's own cross-thread calls wait for a frame that
// advances time, and none comes while paused). A frame listener of the renderer: every frame
// starts by running the calls queued since the last one. A call made on the render thread runs at
// once; a call from another thread waits for its turn and rethrows the call's exception. Once
// the render thread has finished, calls fail with Pelmo::PelmoException "The render thread has
// stopped". Must be removed from the renderer before the render thread ends; owns nothing.
class FrameCalls : public Ogre::FrameListener {
 public:
  // A copy would share the queued calls, each of which a waiting thread expects answered once.
  VANTOR_NO_COPY_NO_MOVE(FrameCalls);
  explicit FrameCalls(Pelmo::RenderThread& thread);
  ~FrameCalls() override;

  void run(const std::function<void()>& call);
  bool frameStarted(const Ogre::FrameEvent& event) override;

 private:
  struct Pending {
    const std::function<void()>* call;
    std::exception_ptr error;
    bool done;
  };

  Pelmo::RenderThread& renderThread;
  std::mutex lock;
  std::condition_variable finished;
  std::deque<Pending*> queue;
};

}  // namespace KIVEN
