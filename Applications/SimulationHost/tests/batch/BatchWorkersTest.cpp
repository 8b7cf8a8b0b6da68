// The batch's users in worker processes: any number of workers writes the reports of one worker
// byte for byte; a worker killed by a signal ends its user's run alone; an interrupted batch
// leaves no worker and no half-written report; shards merged give the reports of one batch, and a
// merge refuses partials that do not make one batch.
#include <dirent.h>
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include "BackgroundHost.h"
#include "HostRun.h"
#include "TestSupport.h"
#include "results/BatchPartial.h"

namespace {

namespace fs = std::filesystem;
using Outcome = vantor::test::HostOutcome;
using vantor::test::Background;
using vantor::test::CopyLookScenario;
using vantor::test::ReadFile;
using vantor::test::RunHost;
using vantor::test::ScopedWorkDir;
using vantor::test::StartHost;
using vantor::test::WaitForHost;
using vantor::test::WaitForWorker;

const char* const kDefault = "'Data/UserModels/UserModel6 - Default.usi'";
const char* const kOlderAdult = "'Data/UserModels/UserModel7 - Older Adult.usi'";
const char* const kLowVision = "'Data/UserModels/UserModel8 - Low Vision.usi'";

// The terminal's lines up to and including "Batch finished: ...".
std::string UsersLines(const std::string& out) {
  const std::size_t end = out.find('\n', out.find("Batch finished: "));
  return end == std::string::npos ? out : out.substr(0, end + 1);
}

struct BundledBatch {
  const char* scene;
  const char* scenario;
  int level;
  int seed;
};

void PrintTo(const BundledBatch& batch, std::ostream* out) {
  *out << batch.scene << " " << batch.scenario << " level " << batch.level << " seed "
       << batch.seed;
}

std::vector<BundledBatch> BundledBatches() {
  std::vector<BundledBatch> batches;
  for (const auto& scene : vantor::test::ScenariosOfScene())
    for (const char* scenario : scene.second)
      for (int level : {1, 2})
        for (int seed : {1, 7}) batches.push_back(BundledBatch{scene.first, scenario, level, seed});
  return batches;
}

class WorkersBatch : public ::testing::TestWithParam<BundledBatch> {};

// One, two and eight workers write the same reports, byte for byte, and the same users' lines.
// At the kinematic level three users (two workers take turns); at the dynamic level, which runs
// about as slowly as real time, two users stopped at 1 s of simulated time, so that the table
// stays quick on a machine of two cores.
TEST_P(WorkersBatch, AnyNumberOfWorkersWritesTheReportsOfOne) {
  ScopedWorkDir work;
  const BundledBatch& batch = GetParam();
  std::string arguments = std::string("--batch Data/SceneModels/") + batch.scene +
                          " Data/Scenarios/" + batch.scenario + " " + kDefault + " " + kOlderAdult +
                          " --level " + std::to_string(batch.level) + " --seed " +
                          std::to_string(batch.seed);
  arguments += batch.level == 1 ? std::string(" ") + kLowVision : std::string(" --limit 1");
  std::string firstLines;
  for (const char* jobs : {"1", "2", "8"}) {
    const Outcome outcome = RunHost(
        arguments + " --jobs " + jobs + " --report r" + jobs + ".xml --design d" + jobs + ".xml",
        work.Path(), work.Path());
    ASSERT_EQ(outcome.status, 0) << jobs << "\n" << outcome.out << outcome.err;
    if (firstLines.empty()) {
      firstLines = UsersLines(outcome.out);
      continue;
    }
    EXPECT_EQ(UsersLines(outcome.out), firstLines) << "--jobs " << jobs;
    EXPECT_EQ(ReadFile(work.File(std::string("r") + jobs + ".xml")), ReadFile(work.File("r1.xml")))
        << "--jobs " << jobs;
    EXPECT_EQ(ReadFile(work.File(std::string("d") + jobs + ".xml")), ReadFile(work.File("d1.xml")))
        << "--jobs " << jobs;
  }
  EXPECT_NE(ReadFile(work.File("r1.xml")).find("<UserStats user=\"UserModel7 - Older Adult\""),
            std::string::npos);
}

INSTANTIATE_TEST_SUITE_P(EveryScenario, WorkersBatch, ::testing::ValuesIn(BundledBatches()),
                         [](const ::testing::TestParamInfo<BundledBatch>& param) {
                           return fs::path(param.param.scene).stem().string() + "_" +
                                  fs::path(param.param.scenario).stem().string() + "_Level" +
                                  std::to_string(param.param.level) + "_Seed" +
                                  std::to_string(param.param.seed);
                         });

std::vector<std::string> LookBatch(const std::string& jobs) {
  return {"--batch",
          "Data/SceneModels/Kitchen.xml",
          "Data/Scenarios/LookAtObject.xml",
          "Data/UserModels/UserModel6 - Default.usi",
          "Data/UserModels/UserModel7 - Older Adult.usi",
          "Data/UserModels/UserModel9 - Hearing Loss.usi",
          "--level",
          "2",
          "--jobs",
          jobs,
          "--report",
          "r.xml",
          "--design",
          "d.xml"};
}

// The threads of the process.
std::size_t ThreadsOf(pid_t process) {
  std::error_code error;
  std::size_t threads = 0;
  for (fs::directory_iterator it("/proc/" + std::to_string(process) + "/task", error), end;
       !error && it != end; it.increment(error))
    ++threads;
  return threads;
}

// Each worker is forked from a host that runs no thread but its own: a thread of a library's pool
// (the image library starts one per core when reading a user model with blind spots makes its
// masks) would be missing in the worker while its locks and state were copied, and a worker that
// used the pool could wait for it for ever. Checked while the first worker runs, and again while
// the third does.
TEST(WorkersBatch, TheHostForksItsWorkersWithItsOwnThreadAlone) {
  ScopedWorkDir work;
  const Background host = StartHost(
      work.Path(),
      {"--batch", "Data/SceneModels/Kitchen.xml", "Data/Scenarios/LookAtObject.xml",
       "Data/UserModels/UserModel6 - Default.usi", "Data/UserModels/UserModel8 - Low Vision.usi",
       "Data/UserModels/UserModel7 - Older Adult.usi", "--level", "1", "--jobs", "1", "--report",
       "r.xml", "--design", "d.xml"});
  for (int user : {1, 3}) {
    const pid_t worker = WaitForWorker(host.pid, user);
    ASSERT_GT(worker, 0) << user;
    EXPECT_EQ(ThreadsOf(host.pid), 1u) << "while user " << user << " runs";
  }
  EXPECT_EQ(WaitForHost(host), 0) << ReadFile(work.File("host-err.txt"));
}

// The host's peak memory (kilobytes, its workers' included) in a batch of one user.
long PeakMemoryOfOneUser(const std::string& jobs) {
  ScopedWorkDir work;
  const Background host = StartHost(
      work.Path(), {"--batch", "Data/SceneModels/Kitchen.xml", "Data/Scenarios/LookAtObject.xml",
                    "Data/UserModels/UserModel6 - Default.usi", "--level", "1", "--jobs", jobs,
                    "--report", "r.xml", "--design", "d.xml"});
  int status = 0;
  struct rusage usage {};
  if (wait4(host.pid, &status, 0, &usage) != host.pid || !WIFEXITED(status) ||
      WEXITSTATUS(status) != 0) {
    ADD_FAILURE() << "--jobs " << jobs << ": status " << status << "\n"
                  << ReadFile(work.File("host-err.txt"));
    return -1;
  }
  return usage.ru_maxrss;
}

// More workers than users cost nothing: the host makes no more worker slots than there are
// users, whatever --jobs says (4096 slots would take some 50 MB).
TEST(WorkersBatch, WorkersBeyondTheUsersCostNoMemory) {
  const long one = PeakMemoryOfOneUser("1");
  const long many = PeakMemoryOfOneUser("4096");
  ASSERT_GT(one, 0);
  ASSERT_GT(many, 0);
  EXPECT_LT(many - one, 16 * 1024) << "--jobs 1: " << one << " KB, --jobs 4096: " << many << " KB";
}

// A worker killed by a signal ends its user's run alone: the other users finish with the results
// of a batch without that user (the user after it, in one worker, runs in a new worker), that
// user is named with the signal on the terminal and in both reports' note and counts as failed,
// and the status is 1, whatever the number of workers.
TEST(WorkersBatch, AWorkerKilledByASignalEndsItsUserAlone) {
  ScopedWorkDir plain;
  std::vector<std::string> without = LookBatch("1");
  without.erase(without.begin() + 4);
  const Background reference = StartHost(plain.Path(), without);
  ASSERT_EQ(WaitForHost(reference), 0) << ReadFile(plain.File("host-err.txt"));
  const auto partOf = [](const ScopedWorkDir& folder, const char* name) {
    return vantor::test::UserPart(ReadFile(folder.File("r.xml")), ReadFile(folder.File("d.xml")),
                                  name);
  };
  for (const char* jobs : {"1", "3"}) {
    ScopedWorkDir work;
    const Background host = StartHost(work.Path(), LookBatch(jobs));
    const pid_t worker = WaitForWorker(host.pid, 2);
    ASSERT_GT(worker, 0) << jobs;
    kill(worker, SIGKILL);
    const int status = WaitForHost(host);
    vantor::test::ExpectSecondUserEndedAlone(work, status, "the signal 9 (Killed)",
                                             "1 was ended by a fatal error or a signal");
    const std::string design = ReadFile(work.File("d.xml"));
    EXPECT_NE(design.find("<Result VUM=\"UserModel7 - Older Adult\" duration=\"Failed\"/>"),
              std::string::npos)
        << design;
    for (const char* other : {"UserModel6 - Default", "UserModel9 - Hearing Loss"}) {
      EXPECT_NE(partOf(plain, other).find("<UserStats "), std::string::npos) << other;
      EXPECT_EQ(partOf(work, other), partOf(plain, other)) << other << ", --jobs " << jobs;
    }
  }
}

// Replaces "<length>:<text>" by the new text with its length.
std::string ReplaceText(std::string partial, const std::string& text, const std::string& with) {
  const std::string from = std::to_string(text.size()) + ":" + text;
  const std::size_t at = partial.find(from);
  EXPECT_NE(at, std::string::npos) << text;
  if (at != std::string::npos)
    partial.replace(at, from.size(), std::to_string(with.size()) + ":" + with);
  return partial;
}

std::string Replace(std::string text, const std::string& part, const std::string& with) {
  const std::size_t at = text.find(part);
  EXPECT_NE(at, std::string::npos) << part;
  if (at != std::string::npos) text.replace(at, part.size(), with);
  return text;
}

// The partial changed by hand, with the checksum of its new text.
std::string Sealed(const std::string& partial) { return host::SealedPartial(partial); }

// The partial as another version of the host would have written it.
std::string OtherVersion(std::string partial) {
  const std::size_t from = partial.find("\nversion ") + 1;
  const std::size_t to = partial.find('\n', from);
  return partial.replace(from, to - from, "version 3:old ");
}

const char* const kUsers =
    "'Data/UserModels/UserModel6 - Default.usi' 'Data/UserModels/UserModel8 - Low Vision.usi' "
    "'Data/UserModels/UserModel9 - Hearing Loss.usi' 'Data/UserModels/UserModel7 - Older "
    "Adult.usi'";

// The shards of a batch, merged in any order, give the reports, the page and the table of the
// batch run in one process, byte for byte: a user that a fatal error ended and the note that names
// it included. Each
// partial holds its shard's users alone.
TEST(MergedShards, GiveTheReportsOfOneBatch) {
  ScopedWorkDir work;
  const fs::path folder = work.Path();
  // The low-vision user's run ends in error 0683 (a rule starts the tracker of the neck).
  CopyLookScenario(folder / "look",
                   "<result type=\"DisplayMessage\" data1=\"The user cannot see the cabinet\" />",
                   "<result type=\"SetTrackerEnabled\" data1=\"Neck_joint\" />");
  const std::string batch =
      std::string("--batch Data/SceneModels/Kitchen.xml look/Look.xml ") + kUsers + " --seed 5";
  const Outcome whole =
      RunHost(batch + " --report r.xml --design d.xml --html r.html --csv r.csv", folder, folder);
  ASSERT_EQ(whole.status, 1) << whole.out << whole.err;
  for (const char* shard : {"1", "2", "3"}) {
    const Outcome part = RunHost(
        batch + " --jobs 1 --shard " + shard + "/3 --partial p" + shard + ".part", folder, folder);
    EXPECT_NE(part.out.find(std::string("Partial: p") + shard + ".part\n"), std::string::npos)
        << part.out << part.err;
    EXPECT_FALSE(fs::exists(folder / "SimulationReport.xml"));
  }
  // Each shard wrote a log of its own, whole, and left the one-process run's log as it was.
  for (const char* shard : {"1", "2", "3"}) {
    const std::string log = ReadFile(work.File(std::string("Kestrum-") + shard + "of3.log"));
    EXPECT_LT(log.find("Simulation Start.\n"), log.find('\n')) << log;
    EXPECT_EQ(vantor::test::Count(log, "Simulation Start."), 1) << log;
    EXPECT_NE(log.find(std::string(", shard ") + shard + " of 3: "), std::string::npos) << log;
    EXPECT_EQ(vantor::test::Count(log, ", shard "), 1) << log;
  }
  EXPECT_EQ(ReadFile(work.File("Kestrum.log")).find(", shard "), std::string::npos);
  const Outcome onLog = RunHost(batch + " --shard 2/3 --partial Kestrum-2of3.log", folder, folder);
  EXPECT_EQ(onLog.status, 2) << onLog.out << onLog.err;
  EXPECT_NE(onLog.err.find("The partial Kestrum-2of3.log would overwrite the library's log "
                           "Kestrum-2of3.log"),
            std::string::npos)
      << onLog.err;
  // Four users in three shards: one user, one user (the one that fails), two users.
  EXPECT_EQ(vantor::test::Count(ReadFile(work.File("p3.part")), "\nuser "), 2);
  EXPECT_EQ(vantor::test::Count(ReadFile(work.File("p2.part")), "UserModel8"), 2);
  const Outcome merged = RunHost(
      "--merge p3.part p1.part p2.part --report m.xml --design md.xml --html m.html "
      "--csv m.csv",
      folder, folder);
  EXPECT_EQ(merged.status, 1) << merged.out << merged.err;
  EXPECT_NE(merged.out.find("UserModel8 - Low Vision: ended by the fatal error 0683"),
            std::string::npos)
      << merged.out;
  EXPECT_EQ(ReadFile(work.File("m.xml")), ReadFile(work.File("r.xml")));
  EXPECT_EQ(ReadFile(work.File("md.xml")), ReadFile(work.File("d.xml")));
  EXPECT_NE(ReadFile(work.File("m.xml")).find("fatal error 0683"), std::string::npos);
  // The page (which names the batch's seed) and the table too.
  EXPECT_EQ(ReadFile(work.File("m.html")), ReadFile(work.File("r.html")));
  EXPECT_EQ(ReadFile(work.File("m.csv")), ReadFile(work.File("r.csv")));
  EXPECT_NE(ReadFile(work.File("m.html")).find("<th>Seed</th><td>5</td>"), std::string::npos);
}

// A merge refuses, naming the file and what is wrong, with status 2 and no report written:
// partials of another batch (each thing that makes one), of another program version, another
// split, a shard repeated or missing, a file cut short or that is no partial, and an output that
// would overwrite a partial.
TEST(MergedShards, RefuseWhatIsNotOneBatch) {
  ScopedWorkDir work;
  const fs::path folder = work.Path();
  const std::string batch = std::string("--batch Data/SceneModels/Kitchen.xml ") +
                            "Data/Scenarios/LookAtObject.xml " + kDefault + " " + kLowVision;
  for (const char* shard : {"1", "2"})
    ASSERT_EQ(
        RunHost(batch + " --shard " + shard + "/2 --partial p" + shard + ".part", folder, folder)
            .status,
        0);
  const std::string second = ReadFile(work.File("p2.part"));
  std::ofstream(work.File("r.xml")) << "kept";
  struct Refusal {
    const char* name;
    std::string text;     // of the second file, "" for none written
    std::string files;    // the files merged
    std::string message;  // what the refusal says
  };
  const std::string scene = "Data/SceneModels/Kitchen.xml";
  const std::vector<Refusal> refusals = {
      {"scene", Sealed(ReplaceText(second, scene, "Data/SceneModels/RoomWithTable.xml")),
       "p1.part x.part", "The partial x.part is of another batch than p1.part: its scene differs."},
      {"scenario",
       Sealed(
           ReplaceText(second, "Data/Scenarios/LookAtObject.xml", "Data/Scenarios/OpenDoor.xml")),
       "p1.part x.part", "its scenario differs."},
      {"seed", Sealed(Replace(second, "seed 1 ", "seed 2 ")), "p1.part x.part",
       "its seed differs."},
      {"level", Sealed(Replace(second, "level 1 ", "level 2 ")), "p1.part x.part",
       "its level differs."},
      {"limit", Sealed(Replace(second, "limit 0x0p+0 ", "limit 0x1p+1 ")), "p1.part x.part",
       "its time limit differs."},
      {"users",
       Sealed(ReplaceText(second, "Data/UserModels/UserModel6 - Default.usi",
                          "Data/UserModels/UserModel9 - Hearing Loss.usi")),
       "p1.part x.part", "its user list differs."},
      {"version", Sealed(OtherVersion(second)), "p1.part x.part", ""},
      {"split", Sealed(Replace(second, "shard 2 2 ", "shard 2 3 ")), "p1.part x.part",
       "The partial x.part is shard 2 of 3, p1.part of 2 shards."},
      {"repeated", "", "p1.part p2.part p1.part",
       "The partial p1.part repeats shard 1 of 2, which p1.part holds."},
      {"missing", "", "p2.part", "Shard 1 of 2 is missing: none of the partials given holds it."},
      {"cut short", second.substr(0, second.size() / 2), "p1.part x.part",
       "The partial x.part is cut short"},
      {"end cut off", second.substr(0, second.size() - 5), "p1.part x.part",
       "The partial x.part is cut short"},
      {"not a partial",
       ReadFile(std::string(vantor::test::SourceDir()) + "/Data/Scenarios/LookAtObject.xml"),
       "p1.part x.part", "The file x.part is not a partial of vantor-sim --batch --partial."},
      {"empty", " ", "p1.part x.part", "The file x.part is not a partial"},
      {"absent", "", "p1.part nothere.part",
       "The partial nothere.part cannot be read: No such file or directory."},
      {"other users",
       Sealed(Replace(second, "user 43:Data/UserModels/UserModel8 - Low Vision.usi",
                      "user 43:Data/UserModels/UserModel8 - Low Visioo.usi")),
       "p1.part x.part", "The partial x.part holds other users than those of shard 2 of 2."},
      {"overwrite", "", "p1.part p2.part --design p2.part", "would overwrite the partial p2.part"},
  };
  for (const Refusal& refusal : refusals) {
    fs::remove(folder / "x.part");
    if (!refusal.text.empty()) std::ofstream(work.File("x.part")) << refusal.text;
    const Outcome outcome = RunHost("--merge " + refusal.files + " --report r.xml", folder, folder);
    EXPECT_EQ(outcome.status, 2) << refusal.name << "\n" << outcome.out << outcome.err;
    const std::string message = refusal.message.empty()
                                    ? "The partial x.part was written by another version"
                                    : refusal.message;
    EXPECT_NE(outcome.err.find(message), std::string::npos) << refusal.name << "\n" << outcome.err;
    EXPECT_EQ(ReadFile(work.File("r.xml")), "kept") << refusal.name;
    EXPECT_FALSE(fs::exists(folder / "DesignReport.xml")) << refusal.name;
  }
  // The two partials themselves merge.
  const Outcome merged = RunHost("--merge p2.part p1.part --report r.xml", folder, folder);
  EXPECT_EQ(merged.status, 0) << merged.out << merged.err;
  EXPECT_NE(ReadFile(work.File("r.xml")).find("<UserStats user=\"UserModel6 - Default\""),
            std::string::npos);
}

// Wrong values of the options of the workers and the shards are a wrong command line.
TEST(WorkersBatch, WrongWorkerAndShardOptionsAreAWrongCommandLine) {
  ScopedWorkDir work;
  const std::string batch = std::string("--batch Data/SceneModels/Kitchen.xml ") +
                            "Data/Scenarios/LookAtObject.xml " + kDefault;
  const std::vector<std::pair<std::string, std::string>> cases = {
      {"--jobs 0", "--jobs \"0\" is not a number of workers"},
      {"--jobs 2x", "--jobs \"2x\" is not a number of workers"},
      {"--wall-limit 0", "--wall-limit \"0\" is not a number of seconds above 0"},
      {"--wall-limit 5x", "--wall-limit \"5x\" is not a number of seconds above 0"},
      {"--shard 3/2 --partial p", "--shard \"3/2\" is not K/N"},
      {"--shard 0/2 --partial p", "--shard \"0/2\" is not K/N"},
      {"--shard 2 --partial p", "--shard \"2\" is not K/N"},
      {"--shard 1/2", "--shard needs --partial"},
      {"--shard 1/2 --partial p --html p.html", "--html and --csv go with vantor-sim --merge"},
      {"--partial p --csv t.csv", "--html and --csv go with vantor-sim --merge"},
      {"--merge", ""},
  };
  for (const auto& c : cases) {
    const Outcome outcome =
        RunHost(c.first == "--merge" ? c.first : batch + " " + c.first, work.Path(), work.Path());
    EXPECT_EQ(outcome.status, 2) << c.first << "\n" << outcome.out << outcome.err;
    EXPECT_NE(outcome.err.find(c.second), std::string::npos) << c.first << "\n" << outcome.err;
    EXPECT_NE(outcome.err.find("usage: vantor-sim"), std::string::npos) << c.first;
  }
}

}  // namespace
