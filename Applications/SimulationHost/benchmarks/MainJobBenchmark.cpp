// The main job as a user runs it (vantor-sim --batch on scripts/main.sh's scene and scenario, the
// kitchen's FetchFromShelf) over 16 generated people with bodies (tools/make_population.py,
// Data/Populations/Adults18to85.json, seed 1) in one worker (--jobs 1), by this build's host and,
// side by side, by another build's: users per CPU-second, the CPU being the user and system time
// of the host and its worker (the children the benchmark waits for).
//
// Rows, in the order they run (a pair is this build's run and then the other build's):
//   MainJob/level:L/pair:P/head:<version>   this build's host, level L (1 or 2), pair P (1 to 3);
//   MainJob/level:L/pair:P/peer:<name>      the host that VANTOR_PEER_SIM names, the same command
//                                           in the same folder (the same Data/ and users);
//   Start/help/head:<version>, /peer:<name> `vantor-sim --help`: the process's start alone (the
//                                           loader binding the libraries and their static set-up);
//   Start/oneStep/head:..., /peer:...       a batch of the first of the 16 people stopped after
//                                           its first step (--limit 0.005): the host's start with
//                                           the scene, the scenario and one user's human.
// <version> is the version this host is built from; <name> is VANTOR_PEER_NAME, or else git's short
// name of the commit of the work tree the peer's build lies in. Without VANTOR_PEER_SIM the peer
// rows are left out. Counters: users_per_cpu_s and cpu_s_per_user (MainJob), cpu_s (Start, mean
// of its runs); a peer's MainJob row also has same_report, 1 when its simulation report is byte
// for byte the one this build's host wrote in the same pair (0 when it differs).
//
// It runs in a temporary folder of its own (BenchmarkFolder.h), where Data/ is linked.
#include <benchmark/benchmark.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "BenchmarkMain.h"
#include "VantorSimVersion.h"

namespace {

namespace fs = std::filesystem;

const long kPeople = 16;
const int kPairs = 3;

struct Host {
  std::string program;
  std::string name;  // "head:<version>" or "peer:<name>"
};

std::string readAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

double cpuOfChildren() {
  rusage usage;
  getrusage(RUSAGE_CHILDREN, &usage);
  return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
         static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

std::string quoted(const std::string& word) { return "'" + word + "'"; }

struct Run {
  int status = -1;
  double cpuSeconds = 0.0;
  double wallSeconds = 0.0;
};

// Runs the host with the arguments (shell words), its outputs in host-out.txt and host-err.txt.
Run runHost(const Host& host, const std::string& arguments) {
  const double cpuBefore = cpuOfChildren();
  const auto start = std::chrono::steady_clock::now();
  Run run;
  const pid_t parent = getpid();
  const pid_t child = fork();
  if (child == 0) {
    // A host outlives no benchmark: ended with it, it removes its own temporary files.
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    if (getppid() != parent) _exit(127);
    execl("/bin/sh", "sh", "-c",
          ("exec " + quoted(host.program) + " " + arguments + " > host-out.txt 2> host-err.txt")
              .c_str(),
          static_cast<char*>(nullptr));
    _exit(127);
  }
  int status = 0;
  if (child > 0 && waitpid(child, &status, 0) == child)
    run.status = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  run.wallSeconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
  run.cpuSeconds = cpuOfChildren() - cpuBefore;
  return run;
}

// The 16 generated people, made once in the working folder.
std::string people() {
  const std::string folder = "People16";
  if (fs::exists(folder)) return folder;
  const std::string command =
      "python3 " + quoted(std::string(VANTOR_SOURCE_DIR) + "/tools/make_population.py") + " " +
      quoted(std::string(VANTOR_SOURCE_DIR) + "/Data/Populations/Adults18to85.json") + " " +
      std::to_string(kPeople) + " " + folder + " --seed 1 > /dev/null";
  return std::system(command.c_str()) == 0 ? folder : std::string();
}

const char* const kMainJob =
    "--batch Data/SceneModels/Kitchen.xml Data/Scenarios/FetchFromShelf.xml";

// The simulation report this build's host wrote last, by level, for the peer of its pair.
std::array<std::string, 3>& headReports() {
  static std::array<std::string, 3> reports;
  return reports;
}

void mainJob(benchmark::State& state, const Host& host, int level, bool isPeer) {
  const std::string users = people();
  if (users.empty()) {
    state.SkipWithError("the population could not be generated");
    return;
  }
  Run run;
  for (auto _ : state) {
    run = runHost(host, std::string(kMainJob) + " " + users + " --jobs 1 --level " +
                            std::to_string(level) + " --report main.xml --design main-design.xml");
    if (run.status != 0) {
      state.SkipWithError("the batch failed: see host-err.txt");
      return;
    }
    state.SetIterationTime(run.cpuSeconds);
  }
  const std::string report = readAll("main.xml");
  std::remove("main.xml");
  std::remove("main-design.xml");
  state.counters["users_per_cpu_s"] = static_cast<double>(kPeople) / run.cpuSeconds;
  state.counters["cpu_s_per_user"] = run.cpuSeconds / static_cast<double>(kPeople);
  if (isPeer)
    state.counters["same_report"] = report == headReports()[level] ? 1.0 : 0.0;
  else
    headReports()[level] = report;
}

void start(benchmark::State& state, const Host& host, bool oneStep) {
  std::string arguments = "--help";
  if (oneStep) {
    const std::string users = people();
    fs::path first;
    for (const fs::directory_entry& entry : fs::directory_iterator(users))
      if (first.empty() || entry.path() < first) first = entry.path();
    arguments = std::string(kMainJob) + " " + quoted(first.string()) +
                " --jobs 1 --level 1 --limit 0.005 --report step.xml --design step-design.xml";
  }
  double cpu = 0.0;
  for (auto _ : state) {
    const Run run = runHost(host, arguments);
    if (run.status != 0) {
      state.SkipWithError("the host failed: see host-err.txt");
      return;
    }
    cpu += run.cpuSeconds;
    state.SetIterationTime(run.cpuSeconds);
  }
  std::remove("step.xml");
  std::remove("step-design.xml");
  state.counters["cpu_s"] = cpu / static_cast<double>(state.iterations());
}

// The peer's name: VANTOR_PEER_NAME, or git's short name of the commit its build lies in.
std::string peerName(const std::string& program) {
  if (const char* named = std::getenv("VANTOR_PEER_NAME"))
    if (*named) return named;
  const std::string command = "git -C " + quoted(fs::path(program).parent_path().string()) +
                              " rev-parse --short HEAD 2> /dev/null";
  std::string name;
  if (FILE* pipe = popen(command.c_str(), "r")) {
    char line[128];
    if (std::fgets(line, sizeof line, pipe)) name = line;
    pclose(pipe);
  }
  while (!name.empty() && (name.back() == '\n' || name.back() == '\r')) name.pop_back();
  return name.empty() ? "unnamed" : name;
}

void registerRows() {
  std::vector<Host> hosts = {{SIMULATION_HOST, std::string("head:") + VANTOR_SIM_VERSION}};
  const char* peer = std::getenv("VANTOR_PEER_SIM");
  const bool withPeer = peer && *peer;
  if (withPeer) hosts.push_back({fs::absolute(peer).string(), "peer:" + peerName(peer)});
  for (int level : {1, 2})
    for (int pair = 1; pair <= kPairs; ++pair)
      for (std::size_t h = 0; h < hosts.size(); ++h) {
        const std::string name = "MainJob/level:" + std::to_string(level) +
                                 "/pair:" + std::to_string(pair) + "/" + hosts[h].name;
        const Host host = hosts[h];
        benchmark::RegisterBenchmark(
            name.c_str(),
            [host, level, h](benchmark::State& state) { mainJob(state, host, level, h == 1); })
            ->Iterations(1)
            ->UseManualTime()
            ->Unit(benchmark::kSecond);
      }
  for (bool oneStep : {false, true})
    for (const Host& host : hosts) {
      const std::string name = std::string("Start/") + (oneStep ? "oneStep/" : "help/") + host.name;
      benchmark::RegisterBenchmark(
          name.c_str(), [host, oneStep](benchmark::State& state) { start(state, host, oneStep); })
          ->Iterations(5)
          ->UseManualTime()
          ->Unit(benchmark::kMillisecond);
    }
}

}  // namespace

int main(int argc, char** argv) {
  registerRows();
  return benchsupport::RunBenchmarksInTemporaryFolder("vantor-main-job-benchmark", argc, argv);
}
