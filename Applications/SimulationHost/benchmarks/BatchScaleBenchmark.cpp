// How the simulation host's batch scales with its users, run as a user runs it (vantor-sim).
//
// UsersPerCpuSecond/N: N users (renamed copies of the bundled default user) looking at the
// kitchen's cabinet at the kinematic level, each stopped at 0.05 s of simulated time (a very
// light scenario, so that 10,000 users stay within minutes), with a worker per core. Counters:
// users per CPU-second (the host's and its workers' user and system time) and the host's own
// peak resident memory (VmHWM, its workers not included).
//
// PartialBytesPerUser/0 and /1: the main job (the kitchen's fetch-from-shelf scenario) at level 1
// for the five bundled users (/0) and for 20 generated adults (/1, tools/make_population.py,
// seed 1), as one shard's partial: its bytes per user, and the bytes of its largest user's record
// (a user who runs a task to its time limit has the most samples).
//
// Merge/P: 100 light users run as P shards into partials (not timed), then vantor-sim --merge of
// the P partials: its wall time and peak resident memory.
//
// UserModelCheck/N: the check of N generated user models (tools/make_population.py, seed 1, made
// once in the benchmark's folder) before the first user runs, with a worker per core: the wall
// time of a batch whose scenario file does not exist, which ends right after the check, less that
// of the same batch of one user (the host's start), and that per user; the same for the CPU time
// of the host and its processes (user and system time).
//
// ReportForms/F/N: the main job at level 1 for N generated adults (seed 1; 20 and 1,000), its
// simulation report written as ".xml" (F 0), ".xml.gz" (1) and ".xml.zst" (2): the report's bytes
// per user, and the time of the batch's end (from the line that says the batch finished to the
// host's exit, which writes the reports). The design report is written in the same form.
//
// SweepCpu/0 and /1: a design sweep of 9 values over 100 generated adults (seed 1) against one
// batch of 900 users, the same 100 people nine times under other names: the kitchen's wall shelf
// scenario at level 1, four workers. The batch (/0) is the peer: the shelf at the scene's own
// 2.04 m for every user; the sweep (/1) sets it to 2.04 m and eight heights within 0.08 mm above
// (a sweep's values are distinct), so that both run the same 900 user-runs but for that. Counter:
// the CPU seconds of the host and its workers (user and system time).
//
// It runs in a temporary folder of its own (BenchmarkFolder.h), where Data/ is linked.
#include <benchmark/benchmark.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>

#include "BenchmarkMain.h"
#include "results/BatchPartial.h"

namespace {

namespace fs = std::filesystem;

// A folder of `count` copies of the bundled default user, made once.
std::string lightUsers(long count) {
  const std::string folder = "Light" + std::to_string(count);
  if (fs::exists(folder)) return folder;
  fs::create_directories(folder);
  for (long i = 1; i <= count; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "/User%05ld.usi", i);
    fs::copy_file("Data/UserModels/UserModel6 - Default.usi", folder + name);
  }
  return folder;
}

std::string readAll(const std::string& path) {
  std::ifstream in(path);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

struct HostRun {
  int status = -1;
  double cpuSeconds = 0.0;
  double wallSeconds = 0.0;
  double peakMiB = 0.0;
};

double cpuOfChildren() {
  rusage usage;
  getrusage(RUSAGE_CHILDREN, &usage);
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Runs the host with the arguments (shell words), its outputs in host-out.txt and host-err.txt.
HostRun runHost(const std::string& arguments) {
  const double cpuBefore = cpuOfChildren();
  const auto start = std::chrono::steady_clock::now();
  HostRun run;
  const pid_t host = fork();
  if (host == 0) {
    execl("/bin/sh", "sh", "-c",
          ("exec '" + std::string(SIMULATION_HOST) + "' " + arguments +
           " > host-out.txt 2> host-err.txt")
              .c_str(),
          static_cast<char*>(nullptr));
    _exit(127);
  }
  long peak = 0;
  int status = 0;
  while (waitpid(host, &status, WNOHANG) == 0) {
    const std::string text = readAll("/proc/" + std::to_string(host) + "/status");
    const std::size_t at = text.find("VmHWM:");
    if (at != std::string::npos) peak = std::max(peak, std::stol(text.substr(at + 6)));
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  run.cpuSeconds = cpuOfChildren() - cpuBefore;
  run.peakMiB = static_cast<double>(peak) / 1024.0;
  return run;
}

const char* const kLightBatch =
    "--batch Data/SceneModels/Kitchen.xml Data/Scenarios/LookAtObject.xml --level 1 --limit 0.05";

void BM_UsersPerCpuSecond(benchmark::State& state) {
  const std::string users = lightUsers(state.range(0));
  HostRun run;
  for (auto _ : state) {
    run = runHost(std::string(kLightBatch) + " " + users + " --report r.xml --design d.xml");
    if (run.status != 0) {
      state.SkipWithError("the batch failed: see host-err.txt");
      return;
    }
    state.SetIterationTime(run.wallSeconds);
  }
  state.counters["users"] = static_cast<double>(state.range(0));
  state.counters["users_per_cpu_s"] = static_cast<double>(state.range(0)) / run.cpuSeconds;
  state.counters["host_peak_MiB"] = run.peakMiB;
}
BENCHMARK(BM_UsersPerCpuSecond)
    ->Arg(100)
    ->Arg(1000)
    ->Arg(10000)
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseManualTime();

// A folder of 20 generated adults, made once.
std::string generatedUsers() {
  const std::string folder = "Generated20";
  if (fs::exists(folder)) return folder;
  const std::string command = "python3 '" + std::string(VANTOR_SOURCE_DIR) +
                              "/tools/make_population.py' '" + VANTOR_SOURCE_DIR +
                              "/Data/Populations/Adults18to85.json' 20 " + folder +
                              " --seed 1 > /dev/null";
  return std::system(command.c_str()) == 0 ? folder : std::string();
}

void BM_PartialBytesPerUser(benchmark::State& state) {
  const std::string users = state.range(0) == 0 ? std::string() : generatedUsers();
  if (state.range(0) != 0 && users.empty()) {
    state.SkipWithError("the population could not be generated");
    return;
  }
  for (auto _ : state) {
    const HostRun run =
        runHost("--batch Data/SceneModels/Kitchen.xml Data/Scenarios/FetchFromShelf.xml " + users +
                " --level 1 --shard 1/1 --partial main.part");
    if (run.status != 0) {
      state.SkipWithError("the shard failed: see host-err.txt");
      return;
    }
    state.SetIterationTime(run.wallSeconds);
  }
  host::Partial partial;
  std::string why;
  if (!host::ReadPartial(readAll("main.part"), partial, why) || partial.users.empty()) {
    state.SkipWithError(("the partial does not read: " + why).c_str());
    return;
  }
  std::size_t largest = 0;
  for (const host::UserResult& user : partial.users)
    largest = std::max(largest, host::UserResultText(user).size());
  state.counters["users"] = static_cast<double>(partial.users.size());
  state.counters["partial_bytes_per_user"] =
      static_cast<double>(fs::file_size("main.part")) / static_cast<double>(partial.users.size());
  state.counters["largest_user_bytes"] = static_cast<double>(largest);
}
BENCHMARK(BM_PartialBytesPerUser)
    ->Arg(0)
    ->Arg(1)
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseManualTime();

void BM_Merge(benchmark::State& state) {
  const long shards = state.range(0);
  const std::string users = lightUsers(100);
  std::string partials;
  for (long shard = 1; shard <= shards; ++shard) {
    const std::string partial = "light" + std::to_string(shard) + "of" + std::to_string(shards);
    const HostRun run =
        runHost(std::string(kLightBatch) + " " + users + " --shard " + std::to_string(shard) + "/" +
                std::to_string(shards) + " --partial " + partial);
    if (run.status != 0) {
      state.SkipWithError("a shard failed: see host-err.txt");
      return;
    }
    partials += " " + partial;
  }
  HostRun merge;
  for (auto _ : state) {
    merge = runHost("--merge" + partials + " --report m.xml --design md.xml");
    if (merge.status != 0) {
      state.SkipWithError("the merge failed: see host-err.txt");
      return;
    }
    state.SetIterationTime(merge.wallSeconds);
  }
  state.counters["partials"] = static_cast<double>(shards);
  state.counters["merge_peak_MiB"] = merge.peakMiB;
}
BENCHMARK(BM_Merge)
    ->Arg(10)
    ->Arg(100)
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();

// A folder of `count` generated adults (seed 1), made once.
std::string generatedPopulation(long count) {
  const std::string folder = "Population" + std::to_string(count);
  if (fs::exists(folder)) return folder;
  const std::string command = "python3 '" + std::string(VANTOR_SOURCE_DIR) +
                              "/tools/make_population.py' '" + VANTOR_SOURCE_DIR +
                              "/Data/Populations/Adults18to85.json' " + std::to_string(count) +
                              " " + folder + " --seed 1 > /dev/null";
  return std::system(command.c_str()) == 0 ? folder : std::string();
}

void BM_UserModelCheck(benchmark::State& state) {
  const std::string users = generatedPopulation(state.range(0));
  if (users.empty()) {
    state.SkipWithError("the population could not be generated");
    return;
  }
  const std::string checkOnly = "--batch Data/SceneModels/Kitchen.xml no-such-scenario.xml ";
  const std::string one =
      "'" + users + "/" + fs::directory_iterator(users)->path().filename().string() + "'";
  double check = 0.0, cpu = 0.0;
  for (auto _ : state) {
    const HostRun start = runHost(checkOnly + one);
    const HostRun all = runHost(checkOnly + users);
    // The scenario that does not load ends the host with 1, after the check.
    if (start.status != 1 || all.status != 1 ||
        readAll("host-err.txt").find("ERROR 0328") == std::string::npos) {
      state.SkipWithError("the check did not end at the scenario: see host-err.txt");
      return;
    }
    check = all.wallSeconds - start.wallSeconds;
    cpu = all.cpuSeconds - start.cpuSeconds;
    state.SetIterationTime(check);
  }
  state.counters["users"] = static_cast<double>(state.range(0));
  state.counters["check_ms_per_user"] = check * 1000.0 / static_cast<double>(state.range(0));
  state.counters["check_cpu_ms_per_user"] = cpu * 1000.0 / static_cast<double>(state.range(0));
}
BENCHMARK(BM_UserModelCheck)
    ->Arg(1000)
    ->Arg(100000)
    ->Iterations(1)
    ->Unit(benchmark::kSecond)
    ->UseManualTime();

// The seconds from the line of the host's standard output that starts with `line` to the host's
// exit, the host run with the arguments; negative when it fails or never prints the line.
double secondsAfterLine(const std::string& arguments, const std::string& line) {
  FILE* out = popen(
      ("exec '" + std::string(SIMULATION_HOST) + "' " + arguments + " 2> host-err.txt").c_str(),
      "r");
  if (!out) return -1.0;
  std::chrono::steady_clock::time_point seen;
  bool found = false;
  char text[4096];
  while (std::fgets(text, sizeof text, out)) {
    if (!found && std::string(text).compare(0, line.size(), line) == 0) {
      seen = std::chrono::steady_clock::now();
      found = true;
    }
  }
  const int status = pclose(out);
  if (!found || !WIFEXITED(status) || WEXITSTATUS(status) != 0) return -1.0;
  return std::chrono::duration<double>(std::chrono::steady_clock::now() - seen).count();
}

void BM_ReportForms(benchmark::State& state) {
  const char* const ends[] = {".xml", ".xml.gz", ".xml.zst"};
  const std::string end = ends[state.range(0)];
  const long count = state.range(1);
  const std::string users = generatedPopulation(count);
  if (users.empty()) {
    state.SkipWithError("the population could not be generated");
    return;
  }
  fs::remove("report" + end);
  double seconds = 0.0;
  for (auto _ : state) {
    seconds = secondsAfterLine(
        "--batch Data/SceneModels/Kitchen.xml "
        "Data/Scenarios/FetchFromShelf.xml " +
            users + " --level 1 --report report" + end + " --design design" + end,
        "Batch finished:");
    if (seconds < 0.0) {
      state.SkipWithError("the batch failed: see host-err.txt");
      return;
    }
    state.SetIterationTime(seconds);
  }
  state.counters["users"] = static_cast<double>(count);
  state.counters["report_bytes_per_user"] =
      static_cast<double>(fs::file_size("report" + end)) / static_cast<double>(count);
  state.counters["end_s"] = seconds;
}
BENCHMARK(BM_ReportForms)
    ->ArgsProduct({{0, 1, 2}, {20, 1000}})
    ->Iterations(1)
    ->Unit(benchmark::kMillisecond)
    ->UseManualTime();

// A folder of 100 generated adults (seed 1), and one of the same people nine times under other
// names; empty when they cannot be made.
std::string sweepPeople(bool nineTimes) {
  const std::string people = "People100";
  if (!fs::exists(people)) {
    const std::string command = "python3 '" + std::string(VANTOR_SOURCE_DIR) +
                                "/tools/make_population.py' '" + VANTOR_SOURCE_DIR +
                                "/Data/Populations/Adults18to85.json' 100 " + people +
                                " --seed 1 > /dev/null";
    if (std::system(command.c_str()) != 0) return std::string();
  }
  if (!nineTimes) return people;
  const std::string batch = "People900";
  if (fs::exists(batch)) return batch;
  fs::create_directories(batch);
  for (int copy = 1; copy <= 9; ++copy)
    for (const fs::directory_entry& entry : fs::directory_iterator(people))
      fs::copy_file(entry.path(), batch + "/" + entry.path().stem().string() + " v" +
                                      std::to_string(copy) + entry.path().extension().string());
  return batch;
}

void BM_SweepCpu(benchmark::State& state) {
  const bool sweep = state.range(0) == 1;
  const std::string users = sweepPeople(!sweep);
  if (users.empty()) {
    state.SkipWithError("the population could not be generated");
    return;
  }
  const std::string arguments =
      "--batch Data/SceneModels/Kitchen.xml Data/Scenarios/ReachHighShelf.xml " + users +
      " --level 1 --jobs 4 --report r.xml --design d.xml" +
      (sweep ? " --vary wallShelf+jar@posAbs.z=2.04,2.04001,2.04002,2.04003,2.04004,2.04005,"
               "2.04006,2.04007,2.04008"
             : "");
  HostRun run;
  for (auto _ : state) {
    run = runHost(arguments);
    if (run.status != 0) {
      state.SkipWithError("the run failed: see host-err.txt");
      return;
    }
    state.SetIterationTime(run.wallSeconds);
  }
  state.counters["user_runs"] = 900;
  state.counters["cpu_s"] = run.cpuSeconds;
}
BENCHMARK(BM_SweepCpu)->Arg(0)->Arg(1)->Iterations(1)->Unit(benchmark::kSecond)->UseManualTime();

}  // namespace

int main(int argc, char** argv) {
  return benchsupport::RunBenchmarksInTemporaryFolder("vantor-batch-scale-benchmark", argc, argv);
}
