#pragma once
#include <atomic>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include "Support/CopyPolicy.h"

#include "Threads/Event.h"
#include "Threads/Thread.h"

namespace Pelmo {

class PelmoViewer;
class SynchMessage;

// The engine's render thread: initialises the viewer, then runs its frame update on every pass
// with the engine clock (wall clock, or a fixed step in off-line mode; at most 0.1 s per pass)
// until asked to stop, then shuts the viewer down. Calls from other threads wait in its queue and
// run at the start of the next frame that advances time.
//
// The thread that runs PelmoViewer::init is the render thread (markRenderThread): this thread when
// started, or a host thread that drives the viewer itself. When the loop ends, init fails or the
// viewer is shut down, the queue is closed: every queued call, and every call dispatched later,
// fails with a PelmoException instead of waiting for ever, until the viewer's next init opens it
// again (openQueue). Once the loop has ended, init has failed or the viewer has been shut down, no
// thread counts as the render thread any more (releaseRenderThread), so a later call never runs at
// once on the stopped engine: not even from a thread that the system gives the ended thread's id.
class RenderThread : public platform::Thread {
 public:
  // A copy would share the system thread and its queue of pending messages.
  VANTOR_NO_COPY_NO_MOVE(RenderThread);
  explicit RenderThread(PelmoViewer* viewer);
  // Stops and joins a thread that is still running.
  ~RenderThread() override;

  // Settings handed to the viewer's init; call before start().
  void setWindowSettings(bool ownWindow, const std::string& windowHandle);
  // Blocks until init has run on the started thread; throws PelmoException with init's error
  // when it failed (the thread has ended then).
  void waitForInit();

  void requestStop() { stopRequested = true; }
  void setPaused(bool pause) { paused = pause; }
  bool isPaused() const { return paused; }
  // Fixed step of 1000000 / fps microseconds (fraction cut off) per frame; prints the step.
  void setOffLineStep(float framesPerSecond);
  void setOffLineMode(bool on) { offLineMode = on; }
  bool isOffLineMode() const { return offLineMode; }
  float getOffLineStep() const { return offLineStep; }

  // Records the calling thread as the render thread.
  void markRenderThread();
  // From now on no thread is the render thread. Called by that thread itself before it ends or
  // stops driving the viewer, so no thread created later can take over its id while recorded.
  void releaseRenderThread();
  bool isRenderThread() const;

  // Runs the message now when called on the render thread, else queues it without waiting.
  void dispatch(SynchMessage* message);
  // Appends the message to the queue (or fails it when the queue is closed).
  void enqueue(SynchMessage* message);
  // Executes every queued message, oldest first, holding the queue's lock.
  void processMessages();
  // Fails every queued message with the reason and refuses (fails) later ones.
  void closeQueue(const std::string& reason);
  // Takes messages again after closeQueue: the viewer starts anew.
  void openQueue();

 protected:
  void execute() override;

 private:
  PelmoViewer* viewer;
  std::string windowHandle;
  bool ownWindow;
  std::atomic<bool> paused;
  std::atomic<bool> stopRequested;
  std::atomic<bool> offLineMode;
  std::atomic<float> offLineStep;
  std::atomic<std::thread::id> renderThreadId;

  std::recursive_mutex messagesLock;  // recursive: a body may close the queue
  std::deque<SynchMessage*> messages;
  bool queueClosed;
  std::string closeReason;

  platform::Event initEvent;
  std::string initError;
  bool initFailed;
};

}  // namespace Pelmo
