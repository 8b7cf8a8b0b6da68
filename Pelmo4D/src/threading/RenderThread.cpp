/*
 * Runs the viewer on a thread of its own and passes other threads' messages to it. execute inits
 * the viewer, signals initEvent, then updates frame by frame until a stop request or an error, and
 * closes the queue before it shuts the viewer down. dispatch runs a message at once on the render
 * thread and queues it from elsewhere for processMessages. After closeQueue a message fails with
 * the reason instead of waiting for a thread that is gone.
 */
#include "threading/RenderThread.h"

#include <OgreTimer.h>

#include <cmath>
#include <exception>
#include <iostream>

#include "core/PelmoException.h"
#include "core/PelmoViewer.h"
#include "threading/RenderClock.h"
#include "threading/SynchMessage.h"

namespace Pelmo {

namespace {

// Text of whatever a call threw.
std::string errorText(const std::exception_ptr& error) {
  try {
    std::rethrow_exception(error);
  } catch (const PelmoException& e) {
    return e.getReason();
  } catch (const std::exception& e) {
    return e.what();
  } catch (...) {
    return "Unknown";
  }
}

}  // namespace

RenderThread::RenderThread(PelmoViewer* viewer_)
    : viewer(viewer_),
      ownWindow(true),
      paused(false),
      stopRequested(false),
      offLineMode(false),
      offLineStep(0.0f),
      renderThreadId(std::thread::id()),
      queueClosed(false),
      initEvent(false, false),
      initFailed(false) {}

RenderThread::~RenderThread() {
  if (isStarted() && !isFinished()) {
    requestStop();
    waitfor();
  }
}

void RenderThread::setWindowSettings(bool ownWindow_, const std::string& windowHandle_) {
  ownWindow = ownWindow_;
  windowHandle = windowHandle_;
}

// execute sets initFailed and initError before the event, so both can be read after the wait.
void RenderThread::waitForInit() {
  initEvent.wait();
  if (initFailed) {
    waitfor();
    throw PelmoException(initError);
  }
}

void RenderThread::setOffLineStep(float framesPerSecond) {
  offLineMode = true;
  const float precise = static_cast<float>(1000000.0 / framesPerSecond);
  // 60 frames per second give about 16666.67, cut to 16666. The clock caps the step later, so 5
  // frames per second give 200000 here but advance it by 100000.
  const float step = std::trunc(precise);  // no integer conversion: any frame rate is defined
  offLineStep = step;
  std::cout << "Precise timestep " << precise << " has been approximated to " << step
            << " microseconds";
}

void RenderThread::markRenderThread() { renderThreadId = std::this_thread::get_id(); }

void RenderThread::releaseRenderThread() { renderThreadId = std::thread::id(); }

bool RenderThread::isRenderThread() const {
  return renderThreadId.load() == std::this_thread::get_id();
}

void RenderThread::dispatch(SynchMessage* message) {
  if (isRenderThread())
    message->execute();
  else
    enqueue(message);
}

void RenderThread::enqueue(SynchMessage* message) {
  std::unique_lock<std::recursive_mutex> lock(messagesLock);
  if (queueClosed) {
    // Copied under the lock, so that fail can run without holding the queue.
    const std::string reason = closeReason;
    lock.unlock();
    message->fail(reason);
    return;
  }
  messages.push_back(message);
}

void RenderThread::processMessages() {
  std::lock_guard<std::recursive_mutex> lock(messagesLock);
  while (!messages.empty()) {
    // Taken off before it runs, so one that throws is not run again. The recursive lock lets a
    // message add others, which this same loop then runs.
    SynchMessage* message = messages.front();
    messages.pop_front();
    message->execute();
  }
}

void RenderThread::closeQueue(const std::string& reason) {
  std::deque<SynchMessage*> pending;
  {
    std::lock_guard<std::recursive_mutex> lock(messagesLock);
    queueClosed = true;
    closeReason = reason;
    // Swapped under the same lock as the flag: what was queued is in pending, and enqueue refuses
    // what comes later, so none is left behind.
    pending.swap(messages);
  }
  for (SynchMessage* message : pending) message->fail(reason);
}

void RenderThread::openQueue() {
  std::lock_guard<std::recursive_mutex> lock(messagesLock);
  queueClosed = false;
  closeReason.clear();
}

void RenderThread::execute() {
  viewer->logPrint("Render thread: initing PelmoViewer...");
  try {
    viewer->init(ownWindow, windowHandle);
  } catch (...) {
    initError = errorText(std::current_exception());
    initFailed = true;
    closeQueue("The render thread could not start: " + initError);
    // The viewer's shutdown may throw as well; that is swallowed so that initEvent is still set
    // and waitForInit does not block for ever.
    try {
      viewer->shutdown();
    } catch (...) {
    }
    releaseRenderThread();
    initEvent.set();
    return;
  }
  viewer->logPrint("Render thread: init ok");
  initEvent.set();

  Ogre::Timer timer;
  timer.reset();
  unsigned long last = timer.getMicroseconds();
  RenderClock clock;
  while (!stopRequested) {
    if (!paused) {
      std::uint64_t step;
      if (offLineMode) {
        step = RenderClock::offLineStepMicroseconds(offLineStep);
      } else {
        const unsigned long now = timer.getMicroseconds();
        // Unsigned subtraction gives the right step even when the timer's value has wrapped.
        step = now - last;
        last = now;
      }
      // In real time, last stands still during a pause, so the first step after it spans the whole
      // pause; the cap turns 5 s into 0.1 s.
      clock.advance(step);
    }
    try {
      viewer->update(clock.getSeconds());
    } catch (...) {
      viewer->logPrint("The render thread stops after an error of the frame update: " +
                       errorText(std::current_exception()));
      break;
    }
  }

  closeQueue("The render thread has stopped");
  try {
    viewer->shutdown();
  } catch (...) {
    viewer->logPrint("Exception: " + errorText(std::current_exception()));
  }
  // While this thread lives no other thread has its id; once it has ended one may.
  releaseRenderThread();
}

}  // namespace Pelmo
