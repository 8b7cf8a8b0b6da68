// The population analysis of a batch's results, without the simulation: 1,000, 10,000 and
// 100,000 synthetic users of a three-task scenario, each with a sex, an age and a stature, a
// quarter of them failing for one of four reasons. Per row: the shares with their failure groups
// (Shares), the groups by sex, age band and fifth of stature (Groups), and the exclusion by
// capability (Exclusion). Counter: the time per user, in seconds.
#include <benchmark/benchmark.h>

#include <string>
#include <vector>

#include "Exclusion.h"
#include "Groups.h"
#include "PartShares.h"

namespace {

std::vector<populations::UserResult> synthetic(long count) {
  static const char* const reasons[] = {
      "The top shelf is beyond the reach of the user's raised arm; Cannot reach target! Distance "
      "from target: 4.25cm. (rule \"ShelfTimedOut\")",
      "The user cannot read the label on the shelf (rule \"CannotRead\")",
      "The user did not get to the shelf within 30 s (rule \"WalkLost\")",
      "stopped at the time limit of 41 s"};
  std::vector<populations::UserResult> users(static_cast<std::size_t>(count));
  for (long u = 0; u < count; ++u) {
    populations::UserResult& user = users[static_cast<std::size_t>(u)];
    user.name = "Person" + std::to_string(u + 1);
    user.person.sex = u % 2 ? "male" : "female";
    user.person.age = 18 + static_cast<int>(u % 68);
    user.person.stature = 1.45 + 0.5 * static_cast<double>((u * 7919) % 1000) / 1000.0;
    const bool failed = u % 4 == 3;
    user.succeeded = !failed;
    user.reason = failed ? reasons[(u / 4) % 4] : "";
    for (const char* task : {"walkToShelf", "readLabel", "reachShelf"}) {
      const bool last = std::string(task) == "reachShelf";
      user.tasks.push_back({task, task, !(failed && last), 1.5, failed && last ? user.reason : ""});
    }
  }
  return users;
}

template <typename Analysis>
void analyse(benchmark::State& state, Analysis analysis) {
  const std::vector<populations::UserResult> users = synthetic(state.range(0));
  for (auto _ : state) benchmark::DoNotOptimize(analysis(users));
  // Seconds per user (the time per iteration over the users).
  state.counters["per_user"] =
      benchmark::Counter(static_cast<double>(state.iterations() * state.range(0)),
                         benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
}

void Shares(benchmark::State& state) { analyse(state, populations::PopulationShares); }
void Groups(benchmark::State& state) { analyse(state, populations::GroupShares); }
void Exclusion(benchmark::State& state) { analyse(state, populations::ExclusionByCapability); }

BENCHMARK(Shares)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(Groups)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);
BENCHMARK(Exclusion)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace

BENCHMARK_MAIN();
