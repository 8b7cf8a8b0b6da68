// A worker runs a bounded number of users and is then replaced by a fresh one, so that what runs
// leave behind in a worker cannot grow with the batch; every user still ends once, in order.
#include <gtest/gtest.h>
#include <unistd.h>

#include <map>
#include <ostream>
#include <string>
#include <vector>

#include "batch/BatchWorkers.h"

namespace {

struct Turnover {
  std::size_t users;
  unsigned jobs;
};

void PrintTo(const Turnover& turnover, std::ostream* out) {
  *out << turnover.users << " users, " << turnover.jobs << " jobs";
}

class WorkerTurnover : public ::testing::TestWithParam<Turnover> {};

TEST_P(WorkerTurnover, NoWorkerRunsMoreThanItsShareAndEveryUserEndsOnce) {
  const Turnover turnover = GetParam();
  BatchWorkers workers(turnover.users, turnover.jobs, 60.0);
  std::string reason;
  ASSERT_TRUE(workers.Ready(reason)) << reason;
  std::vector<std::string> results;
  const BatchWorkers::Stop stop = workers.Run(
      [](std::size_t, const std::string& file) {
        BatchWorkers::Keep(file, std::to_string(getpid()));
        return 0;
      },
      [&](const BatchWorkers::Ending& ending) {
        EXPECT_EQ(ending.user, results.size());
        EXPECT_EQ(ending.status, 0);
        results.push_back(ending.result);
      },
      [](std::size_t user) { return "user " + std::to_string(user + 1); });
  EXPECT_EQ(stop.signal, 0);
  EXPECT_EQ(stop.error, "");
  ASSERT_EQ(results.size(), turnover.users);
  std::map<std::string, std::size_t> runsOfWorker;
  for (const std::string& pid : results) ++runsOfWorker[pid];
  for (const auto& [pid, runs] : runsOfWorker) {
    EXPECT_FALSE(pid.empty());
    EXPECT_LE(runs, 64u) << "worker " << pid;
  }
  // Each worker is replaced only after its 64th run: no more workers than that needs.
  const std::size_t least = (turnover.users + 63) / 64;
  EXPECT_GE(runsOfWorker.size(), least);
  EXPECT_LE(runsOfWorker.size(), least + turnover.jobs);
}

INSTANTIATE_TEST_SUITE_P(Batches, WorkerTurnover,
                         ::testing::Values(Turnover{64, 1}, Turnover{150, 1}, Turnover{300, 3}));

}  // namespace
