#include "Process/RunInChild.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <chrono>
#include <csignal>
#include <cstdlib>
#include <functional>
#include <stdexcept>
#include <thread>

using platform::ChildOutcome;
using platform::RunInChild;

namespace {

TEST(PlatformRunInChild, TellsACallThatReturnsFromOneThatCrashesHangsOrThrows) {
  const struct {
    const char* name;
    std::function<void()> call;
    ChildOutcome outcome;
  } cases[] = {
      {"returns", [] {}, ChildOutcome::Finished},
      {"bad memory access", [] { std::raise(SIGSEGV); }, ChildOutcome::Crashed},
      {"abort", [] { std::abort(); }, ChildOutcome::Crashed},
      {"fatal signal", [] { std::raise(SIGBUS); }, ChildOutcome::Crashed},
      {"throws", [] { throw std::runtime_error("no"); }, ChildOutcome::Crashed},
      {"ends with a status of its own", [] { _exit(3); }, ChildOutcome::Crashed},
      {"hangs", [] { std::this_thread::sleep_for(std::chrono::seconds(30)); },
       ChildOutcome::TimedOut},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const auto start = std::chrono::steady_clock::now();
    EXPECT_EQ(RunInChild(c.call, 300), c.outcome);
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(5));
  }
}

TEST(PlatformRunInChild, WhatTheChildChangesStaysInTheChild) {
  int value = 1;
  EXPECT_EQ(RunInChild([&value] { value = 2; }, 5000), ChildOutcome::Finished);
  EXPECT_EQ(value, 1);
}

}  // namespace
