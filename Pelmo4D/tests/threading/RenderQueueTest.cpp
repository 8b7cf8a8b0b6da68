// The engine clock and the cross-thread call queue, without a renderer.
#include <gtest/gtest.h>

#include <atomic>
#include <cmath>
#include <cstdint>
#include <thread>

#include "Threads/Sleep.h"
#include "core/PelmoException.h"
#include "threading/RenderClock.h"
#include "threading/RenderThread.h"
#include "threading/SynchCall.h"

using namespace Pelmo;

TEST(RenderClockTest, StepsAreCappedAndTheTotalNeverWraps) {
  RenderClock clock;
  clock.advance(40000);
  EXPECT_EQ(40000u, clock.getTotalMicroseconds());
  EXPECT_FLOAT_EQ(0.04f, clock.getSeconds());
  clock.advance(150000);  // a long frame counts as 0.1 s
  EXPECT_EQ(140000u, clock.getTotalMicroseconds());

  // 30 frames of the 30 fps step last 0.99999 s.
  RenderClock offLine;
  for (int i = 0; i < 30; ++i) offLine.advance(33333);
  EXPECT_EQ(999990u, offLine.getTotalMicroseconds());

  // Past 2^32 microseconds (about 71.6 minutes) time goes on forward.
  RenderClock late(4294967296ull - 10000);
  const float before = late.getSeconds();
  late.advance(40000);
  EXPECT_EQ(4294967296ull + 30000, late.getTotalMicroseconds());
  EXPECT_GT(late.getSeconds(), before);
  EXPECT_NEAR(4294.997f, late.getSeconds(), 0.001f);
}

TEST(RenderQueueTest, QueuedCallsRunOnTheDrainingThreadInOrder) {
  RenderThread thread(nullptr);
  std::atomic<bool> stop{false};
  std::atomic<std::thread::id> drainer{std::thread::id()};
  // A host thread that counts as the render thread and drains the queue, as a viewer's update does.
  std::thread host([&] {
    thread.markRenderThread();
    drainer = std::this_thread::get_id();
    while (!stop) {
      thread.processMessages();
      platform::SleepMillis(1);
    }
  });
  while (drainer.load() == std::thread::id()) platform::SleepMillis(1);

  std::vector<int> order;
  EXPECT_FALSE(thread.isRenderThread());
  const std::thread::id ranOn = callOnRenderThread(thread, [&] {
    order.push_back(1);
    // A nested call on the render thread runs at once.
    callOnRenderThread(thread, [&] { order.push_back(2); });
    return std::this_thread::get_id();
  });
  EXPECT_EQ(drainer.load(), ranOn);
  std::string text = "in";
  callOnRenderThread(thread, [&] { text += "-out"; });  // arguments by reference
  EXPECT_EQ("in-out", text);
  EXPECT_EQ((std::vector<int>{1, 2}), order);
  stop = true;
  host.join();
}

TEST(RenderQueueTest, ClosingTheQueueFailsWaitingAndLaterCalls) {
  RenderThread thread(nullptr);
  std::atomic<int> failures{0};
  std::thread waiting([&] {
    try {
      callOnRenderThread(thread, [] { return 1; });
    } catch (const PelmoException& e) {
      if (e.getReason() == "closed for the test") ++failures;
    }
  });
  platform::SleepMillis(30);
  thread.closeQueue("closed for the test");
  waiting.join();
  EXPECT_EQ(1, failures);
  EXPECT_THROW(callOnRenderThread(thread, [] {}), PelmoException);
}

TEST(RenderQueueTest, OffLineStepIsTheWholeMicrosecondsPerFrame) {
  RenderThread thread(nullptr);
  const struct {
    float fps;
    float step;
    const char* printed;
  } cases[] = {
      {25.0f, 40000.0f, "Precise timestep 40000 has been approximated to 40000 microseconds"},
      {30.0f, 33333.0f, "Precise timestep 33333.3 has been approximated to 33333 microseconds"},
      {2000000.0f, 0.0f, "Precise timestep 0.5 has been approximated to 0 microseconds"},
  };
  for (const auto& c : cases) {
    testing::internal::CaptureStdout();
    thread.setOffLineStep(c.fps);
    EXPECT_EQ(c.printed, testing::internal::GetCapturedStdout());
    EXPECT_TRUE(thread.isOffLineMode());
    EXPECT_EQ(c.step, thread.getOffLineStep());
  }
  thread.setOffLineMode(false);
  EXPECT_FALSE(thread.isOffLineMode());
}

// What the loop adds to the clock for an off-line step: whole microseconds, at most 0.1 s; a
// frame rate of 0 or below (an infinite, negative or undefined step) must neither jump the clock
// nor convert out of range.
TEST(RenderQueueTest, OffLineStepsOfAnyFrameRateAdvanceTheClockSafely) {
  RenderThread thread(nullptr);
  const struct {
    float fps;
    std::uint64_t microseconds;
  } cases[] = {
      {25.0f, 40000},   {30.0f, 33333}, {5.0f, 100000},
      {2000000.0f, 0},  {0.0f, 100000},  // 1000000 / 0 is infinite: counts as the longest step
      {1e-30f, 100000},                  // a huge finite step
      {-25.0f, 0},                       // time does not go back
  };
  for (const auto& c : cases) {
    testing::internal::CaptureStdout();
    thread.setOffLineStep(c.fps);
    testing::internal::GetCapturedStdout();
    EXPECT_EQ(c.microseconds, RenderClock::offLineStepMicroseconds(thread.getOffLineStep()))
        << c.fps << " fps";
  }
  EXPECT_EQ(0u, RenderClock::offLineStepMicroseconds(std::nanf("")));
}
