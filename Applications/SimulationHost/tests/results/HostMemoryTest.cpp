// The host's memory does not grow with the joint statistics of its users: each user's samples
// leave the host as the user ends, its session statistics are folded into running sums and its
// results into the analysis, so that more users cost the host and a merge no more than each
// user's outcome.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "BackgroundHost.h"
#include "Body/DataJointStatsSeries.h"
#include "Foundation/AddressSanitizer.h"
#include "HostRun.h"
#include "Human/Model/DataUserStats.h"
#include "TestSupport.h"
#include "results/BatchPartial.h"

namespace {

namespace fs = std::filesystem;
using vantor::test::ReadFile;
using vantor::test::ScopedWorkDir;

// Under AddressSanitizer a process keeps what it frees in a quarantine (256 MB by default) before
// reusing it, so its peak grows with everything it ever allocated, not with what it holds. The
// programs measured here are started without the quarantine while this lives; other processes
// keep the options they had.
class MeasurableMemory {
 public:
  MeasurableMemory() {
#ifdef VANTOR_ADDRESS_SANITIZER
    const char* options = std::getenv("ASAN_OPTIONS");
    had_ = options != nullptr;
    if (had_) before_ = options;
    const std::string measured =
        before_ + ":quarantine_size_mb=0:thread_local_quarantine_size_kb=0";
    setenv("ASAN_OPTIONS", measured.c_str(), 1);
#endif
  }
  ~MeasurableMemory() {
#ifdef VANTOR_ADDRESS_SANITIZER
    if (had_)
      setenv("ASAN_OPTIONS", before_.c_str(), 1);
    else
      unsetenv("ASAN_OPTIONS");
#endif
  }
  MeasurableMemory(const MeasurableMemory&) = delete;
  MeasurableMemory& operator=(const MeasurableMemory&) = delete;

 private:
#ifdef VANTOR_ADDRESS_SANITIZER
  bool had_ = false;
  std::string before_;
#endif
};

// The host's own peak resident memory (kilobytes, its workers' not included) in a batch of
// `count` light users looking at the kitchen's cabinet at the kinematic level, each stopped at
// 0.05 s of simulated time (as the README measures the host), with that many workers; -1 when
// the batch fails.
long HostPeakOfUsers(int count, const std::string& jobs) {
  const MeasurableMemory measurable;
  ScopedWorkDir work;
  const fs::path users = fs::path(work.Path()) / "users";
  fs::create_directories(users);
  const fs::path model =
      fs::path(vantor::test::SourceDir()) / "Data" / "UserModels" / "UserModel6 - Default.usi";
  for (int i = 1; i <= count; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "User%04d.usi", i);
    fs::copy_file(model, users / name);
  }
  const vantor::test::Background host = vantor::test::StartHost(
      work.Path(), {"--batch", "Data/SceneModels/Kitchen.xml", "Data/Scenarios/LookAtObject.xml",
                    "users", "--level", "1", "--limit", "0.05", "--report", "r.xml", "--design",
                    "d.xml", "--jobs", jobs});
  long peak = 0;
  int status = 0;
  while (waitpid(host.pid, &status, WNOHANG) == 0) {
    const std::string text = ReadFile("/proc/" + std::to_string(host.pid) + "/status");
    const std::size_t at = text.find("VmHWM:");
    if (at != std::string::npos) peak = std::max(peak, std::stol(text.substr(at + 6)));
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    ADD_FAILURE() << count << " users: status " << status << "\n"
                  << ReadFile(work.File("host-err.txt"));
    return -1;
  }
  EXPECT_EQ(vantor::test::Count(ReadFile(work.File("r.xml")), "<UserStats "), count + 1);
  return peak;
}

// 2,500 more light users may cost the host 1 KB each: they cost it their outcomes (some 0.8 KB
// at 1,000 against 10,000 users; the analysis, the table and the design report fold or write each
// user as they read it and keep nothing of it), far below the session statistics (some 14 KB a
// user with their outcomes) a host keeping them would hold.
TEST(HostMemory, MoreUsersCostTheHostNoMoreThanTheirOutcomes) {
#ifdef VANTOR_ADDRESS_SANITIZER
  // Its allocator adds a header and red zones to each of an outcome's allocations: some 2.3 KB a
  // user, whatever the host keeps.
  GTEST_SKIP() << "the host's memory a user is measured without AddressSanitizer";
#endif
  // Two workers on every machine: how many a host starts by default follows the cores, and what
  // its peak holds besides its users with them.
  const long few = HostPeakOfUsers(250, "2");
  const long many = HostPeakOfUsers(2750, "2");
  ASSERT_GT(few, 0);
  ASSERT_GT(many, 0);
  std::cout << "The host's peak: " << few << " KB at 250 users, " << many << " KB at 2,750\n";
  EXPECT_LT(many - few, 2500) << "250 users: " << few << " KB, 2,750 users: " << many << " KB";
}

// A user as a shard's partial keeps it: its outcome, the session statistics of 50 joints and its
// text in the simulation report (`lines` lines of samples a joint: 16 give some 60 KB of numbers,
// as a user of the look-at batch has).
host::UserResult PartialUser(const std::string& path, unsigned seed, int lines = 16) {
  host::UserResult user;
  user.outcome = SimulationCascade::UserOutcome(path);
  user.outcome.state = SimulationCascade::Succeeded;
  user.outcome.duration = 1.5;
  std::unique_ptr<DataUserStats> stats(new DataUserStats(SimulationCascade::UserName(path)));
  stats->SetSessionDuration(1.5);
  unsigned next = seed;
  const auto number = [&next]() {
    next = next * 1103515245u + 12345u;
    return static_cast<double>(next % 100000u) / 7919.0;
  };
  std::string xml = "\t<UserStats user=\"" + SimulationCascade::UserName(path) + "\">\n";
  for (int j = 0; j < 50; ++j) {
    DataJointStatsSeries* series = new DataJointStatsSeries("Joint" + std::to_string(j));
    series->SetDuration(1.5);
    for (int s = 0; s < DataJointStatsSeries::NumSStats; ++s)
      series->SetSessionStat(static_cast<DataJointStatsSeries::SStat>(s), number());
    stats->AddJointStatsSeries(series);
    for (int i = 0; i < lines; ++i) {
      for (int k = 0; k < 7; ++k) xml += std::to_string(number()) + ", ";
      xml += "\n";
    }
  }
  user.reportXml = xml + "\t</UserStats>\n";
  user.stats = std::move(stats);
  return user;
}

// The peak resident memory (kilobytes) of a merge of `partials` partials of `count` users in all,
// each with `lines` lines of samples a joint.
long MergePeakOfUsers(int count, int partials, int lines = 16) {
  const MeasurableMemory measurable;
  ScopedWorkDir work;
  host::BatchIdentity batch;
  batch.scene = "Data/SceneModels/Kitchen.xml";
  batch.scenario = "Data/Scenarios/LookAtObject.xml";
  batch.designName = "Kitchen";
  batch.seed = 1;
  for (int i = 1; i <= count; ++i) {
    char name[32];
    std::snprintf(name, sizeof name, "users/User%05d.usi", i);
    batch.users.push_back(name);
  }
  std::string files;
  for (int k = 1; k <= partials; ++k) {
    host::Partial partial;
    partial.batch = batch;
    partial.shard = static_cast<unsigned long>(k);
    partial.shards = static_cast<unsigned long>(partials);
    std::size_t first = 0, last = 0;
    host::ShardUsers(batch.users.size(), partial.shard, partial.shards, first, last);
    for (std::size_t u = first; u < last; ++u)
      partial.users.push_back(PartialUser(batch.users[u], static_cast<unsigned>(u), lines));
    const std::string name = "p" + std::to_string(k) + ".part";
    std::ofstream(work.File(name), std::ios::binary) << host::PartialText(partial);
    files += " " + name;
  }
  // The merge is started by a small program that reads its peak when it has ended: a process
  // forked from the test would count the test's own memory as its peak.
  const std::string command =
      "cd '" + work.Path() +
      "' && python3 -c 'import resource, subprocess, sys\n"
      "ended = subprocess.run(sys.argv[1:])\n"
      "open(\"peak.txt\", "
      "\"w\").write(str(resource.getrusage(resource.RUSAGE_CHILDREN).ru_maxrss))\n"
      "sys.exit(ended.returncode)' '" +
      SIMULATION_HOST + "' --merge" + files +
      " --report r.xml --design d.xml > host-out.txt 2> host-err.txt";
  const int status = std::system(command.c_str());
  if (!WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    ADD_FAILURE() << count << " users: status " << status << "\n"
                  << ReadFile(work.File("host-err.txt"));
    return -1;
  }
  const std::string report = ReadFile(work.File("r.xml"));
  EXPECT_EQ(vantor::test::Count(report, "<UserStats "), count + 1);
  EXPECT_NE(report.find(PartialUser(batch.users.back(), count - 1, lines).reportXml),
            std::string::npos);
  return std::stol(ReadFile(work.File("peak.txt")));
}

// A merge reads its partials a piece at a time, keeps each user's text in the report out of
// memory, folds its session statistics into running sums and its results into the analysis: ten
// times the users, 1,000 against 10,000 (with a line of samples a joint, so that the partials
// stay small), may cost it 1 KB a user (some 0.6 KB: its outcome; 1.3 KB when the analysis and
// the design report kept each user's results as well, 11 KB when it kept the session
// statistics), and ten times the partials little more.
TEST(MergeMemory, TenTimesTheUsersOrThePartialsCostTheMergeLittleMore) {
  const long thousand = MergePeakOfUsers(1000, 1, 1);
  const long tenThousand = MergePeakOfUsers(10000, 1, 1);
  const long tenPartials = MergePeakOfUsers(500, 10);
  const long hundredPartials = MergePeakOfUsers(500, 100);
  ASSERT_GT(thousand, 0);
  ASSERT_GT(tenThousand, 0);
  std::cout << "The merge's peak: " << thousand << " KB at 1,000 users, " << tenThousand
            << " KB at 10,000\n";
  EXPECT_LT(tenThousand - thousand, 9000)
      << "1,000 users: " << thousand << " KB, 10,000 users: " << tenThousand << " KB";
  EXPECT_LT(hundredPartials - tenPartials, 5 * 1024)
      << "10 partials: " << tenPartials << " KB, 100 partials: " << hundredPartials << " KB";
}

}  // namespace
