#pragma once
// The renderer's queue of background work (Ogre::Root's work queue), whose worker threads always
// see the queue shut down. The renderer's own queue has its workers wait for a request without a
// condition and outside the lock under which the shutdown is raised: a worker that has just seen
// that the queue is running, but has not yet begun to wait, sleeps through the one wake-up the
// shutdown sends, and the shutdown then waits for it for ever. A start of the viewer that fails
// shuts the queue down moments after the renderer's first window started its workers, when they
// are likeliest to be there, and a loaded machine widens the gap. Here a worker waits until a
// request is queued or the queue is shutting down, and the shutdown is raised under the lock of the
// requests, so a worker either sees it before it waits or is woken by it.
//
// The root owns its queue (Ogre::Root::setWorkQueue); the queue owns its worker threads, started
// by startup() (the renderer's first window) and joined by shutdown() (the root's shutdown).
#include <OgreWorkQueue.h>
#include <Threading/OgreDefaultWorkQueueStandard.h>

#include <string>

#include "Support/CopyPolicy.h"

namespace Ogre {
class Root;
}

namespace Pelmo {

class RendererWorkQueue : public Ogre::DefaultWorkQueue {
 public:
  // The queue owns threads that point back at it.
  VANTOR_NO_COPY_NO_MOVE(RendererWorkQueue);
  explicit RendererWorkQueue(const std::string& name);
  // Shuts down here: the renderer's destructor would run its own shutdown.
  ~RendererWorkQueue() override;

  // Raises the shutdown under the requests' lock, then wakes and joins every worker.
  void shutdown() override;
  // Read under the requests' lock, as it is raised.
  bool isShuttingDown() const override;

  // Puts a queue of this kind in the place of the root's, with the same settings (worker
  // threads, their access to the render system, the time spent on responses per frame). Call
  // before the root's first window.
  static void installIn(Ogre::Root& root);

 protected:
  // Returns once a request is queued or the queue is shutting down.
  void waitForNextRequest() override;
};

}  // namespace Pelmo
