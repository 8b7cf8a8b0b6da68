// The renderer's work queue shut down right after it started its workers, as a start of the viewer
// that fails shuts it down, again and again while other threads keep every processor busy: every
// shutdown ends, also when the workers are held up between their look at the queue and their wait.
// A shutdown that never ends fails the test at once (it runs in a process of its own).
#include <OgreLogManager.h>
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>

#include "FreshProcess.h"
#include "support/WorkerStress.h"
#include "threading/RendererWorkQueue.h"

using namespace Pelmo;

namespace {

// Starts and shuts down queues made by the factory for the given time; returns how many.
template <typename Make>
int startAndShutDown(const Make& make, std::chrono::milliseconds duration,
                     pelmo_test::HangWatch& watch, const std::string& what) {
  const auto end = std::chrono::steady_clock::now() + duration;
  int count = 0;
  do {
    watch.beat(what + ", shutdown " + std::to_string(count + 1));
    std::unique_ptr<RendererWorkQueue> queue = make();
    queue->setWorkerThreadCount(2);
    queue->startup();
    queue->shutdown();
    EXPECT_TRUE(queue->isShuttingDown());
    ++count;
  } while (std::chrono::steady_clock::now() < end);
  return count;
}

TEST(RendererWorkQueueTest, EveryShutdownRightAfterTheStartEndsUnderLoad) {
  if (vantor::test::RanInAFreshProcess()) return;  // a hang ends the process
  Ogre::LogManager logs;
  logs.createLog("queue.log", true, false, true);  // the queue logs; nothing is written
  const pelmo_test::CpuLoad load;
  pelmo_test::HangWatch watch("a shutdown of the renderer's work queue", std::chrono::seconds(20));
  // Workers held up at the worst moment: each shutdown meets them.
  EXPECT_GT(startAndShutDown([] { return std::make_unique<pelmo_test::HeldUpWorkQueue>(); },
                             std::chrono::milliseconds(1000), watch, "workers held up"),
            0);
  // Workers as the machine runs them.
  EXPECT_GT(startAndShutDown([] { return std::make_unique<RendererWorkQueue>("Root"); },
                             std::chrono::milliseconds(4000), watch, "workers as they run"),
            0);
}

}  // namespace
