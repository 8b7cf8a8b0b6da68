#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <stdexcept>
#include <thread>
#include <vector>

#include "Threads/Event.h"
#include "Threads/Semaphore.h"
#include "Threads/Sleep.h"
#include "Threads/Thread.h"

using namespace platform;

namespace {

class CountingThread : public Thread {
 public:
  ~CountingThread() override { waitfor(); }
  std::atomic<int> runs{0};
  std::atomic<int> cleanups{0};
  std::thread::id bodyThread;
  Event release;

 protected:
  void execute() override {
    bodyThread = std::this_thread::get_id();
    release.wait();
    ++runs;
  }
  void cleanup() override { ++cleanups; }
};

}  // namespace

TEST(ThreadTest, RunsTheBodyOnceOnItsOwnThreadAndJoins) {
  CountingThread thread;
  EXPECT_FALSE(thread.isStarted());
  thread.waitfor();  // never started: returns at once
  thread.start();
  EXPECT_TRUE(thread.isStarted());
  EXPECT_FALSE(thread.isFinished());
  EXPECT_THROW(thread.start(), std::logic_error);
  thread.release.set();
  thread.waitfor();
  EXPECT_TRUE(thread.isFinished());
  EXPECT_EQ(1, thread.runs);
  EXPECT_EQ(1, thread.cleanups);
  EXPECT_NE(std::this_thread::get_id(), thread.bodyThread);
}

TEST(SemaphoreTest, CountsPostsAndTimesOut) {
  Semaphore semaphore(1);
  EXPECT_TRUE(semaphore.wait(0));
  EXPECT_FALSE(semaphore.wait(20));  // count is 0 now
  semaphore.post();
  semaphore.post();
  EXPECT_TRUE(semaphore.wait(0));
  EXPECT_TRUE(semaphore.wait(0));
  EXPECT_FALSE(semaphore.wait(0));

  // A waiter is released by a post from another thread.
  std::thread poster([&] {
    SleepMillis(20);
    semaphore.post();
  });
  const auto start = std::chrono::steady_clock::now();
  semaphore.wait();
  EXPECT_GE(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(10));
  poster.join();
}

// A cross-thread call keeps its semaphore on the waiting caller's stack and drops it as soon as
// the wait returns, possibly while the posting thread is still inside post(). Repeated hand-overs
// of short-lived semaphores must stay sound (under the thread sanitizer, a post that touches the
// semaphore after waking its waiter is reported here).
TEST(SemaphoreTest, AWaiterMayDestroyTheSemaphoreAsSoonAsItIsReleased) {
  std::atomic<Semaphore*> current{nullptr};
  std::atomic<bool> done{false};
  std::thread poster([&] {
    while (!done) {
      Semaphore* semaphore = current.exchange(nullptr);
      if (semaphore != nullptr) semaphore->post();
    }
  });
  for (int i = 0; i < 2000; ++i) {
    auto* semaphore = new Semaphore(0);
    current = semaphore;
    semaphore->wait();
    delete semaphore;
  }
  done = true;
  poster.join();
}

TEST(EventTest, ManualResetReleasesEveryWaiterUntilReset) {
  Event event;
  std::atomic<int> released{0};
  std::vector<std::thread> waiters;
  for (int i = 0; i < 3; ++i)
    waiters.emplace_back([&] {
      event.wait();
      ++released;
    });
  SleepMillis(10);
  EXPECT_EQ(0, released);
  event.set();
  for (auto& t : waiters) t.join();
  EXPECT_EQ(3, released);
  EXPECT_TRUE(event.wait(0));  // still set
  event.reset();
  EXPECT_FALSE(event.wait(10));
}

TEST(EventTest, AutoResetReleasesOneWaiterPerSet) {
  Event event(true);
  event.set();
  EXPECT_TRUE(event.wait(0));
  EXPECT_FALSE(event.wait(10));
  Event initially(true, true);
  EXPECT_TRUE(initially.wait(0));
}
