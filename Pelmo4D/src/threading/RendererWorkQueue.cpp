/*
 * Ties the shutdown flag and the workers' condition wait to one mutex, so a worker cannot fall
 * asleep between testing the flag and hearing of the change.
 */
#include "threading/RendererWorkQueue.h"

#include <OgreRoot.h>

#include <mutex>

namespace Pelmo {

RendererWorkQueue::RendererWorkQueue(const std::string& name) : Ogre::DefaultWorkQueue(name) {}

RendererWorkQueue::~RendererWorkQueue() { shutdown(); }

void RendererWorkQueue::shutdown() {
  if (!mIsRunning) return;
  {
    // The lock ends before the base call: a woken worker must retake this mutex to leave its wait,
    // so joining while holding it would never return.
    std::lock_guard<std::recursive_mutex> lock(mRequestMutex);
    mShuttingDown = true;
  }
  // Aborts what is queued, wakes every worker and joins them.
  Ogre::DefaultWorkQueue::shutdown();
}

bool RendererWorkQueue::isShuttingDown() const {
  std::lock_guard<std::recursive_mutex> lock(mRequestMutex);
  return mShuttingDown;
}

void RendererWorkQueue::waitForNextRequest() {
  std::unique_lock<std::recursive_mutex> lock(mRequestMutex);
  // The test is repeated after each wake, so a request already taken by another worker sends this
  // one back to sleep.
  mRequestCondition.wait(lock, [this] { return mShuttingDown || !mRequestQueue.empty(); });
}

void RendererWorkQueue::installIn(Ogre::Root& root) {
  RendererWorkQueue* queue = new RendererWorkQueue("Root");
  if (const auto* old = dynamic_cast<const Ogre::DefaultWorkQueueBase*>(root.getWorkQueue())) {
    queue->setWorkerThreadCount(old->getWorkerThreadCount());
    queue->setWorkersCanAccessRenderSystem(old->getWorkersCanAccessRenderSystem());
    queue->setResponseProcessingTimeLimit(old->getResponseProcessingTimeLimit());
  }
  root.setWorkQueue(queue);  // the root deletes the queue it had
}

}  // namespace Pelmo
