// How a design sweep (--vary) ends and what it leaves: its copies of the scene live in a folder
// of its own, removed however it ends; a signal sent to it reaches the variant's batch running
// and ends the sweep, also when the batch was just ending on its own; a sweep killed takes its
// batch with it; its curve is drawn from its own results whatever another run writes into its
// folder; and its users are fixed when it starts.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/inotify.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "BackgroundHost.h"
#include "HostRun.h"
#include "SweepFixture.h"
#include "TestSupport.h"

namespace {

namespace fs = std::filesystem;
using vantor::test::Background;
using vantor::test::ChildrenOf;
using vantor::test::ReadFile;
using vantor::test::ScopedWorkDir;
using vantor::test::StartHost;
using vantor::test::WaitForHostWithin;
using vantor::test::WaitForWorker;
using vantor::test::WriteUserOfStature;

// A sweep of the wall shelf's height over two values, by the men of the folder "people" (1.75 and
// 2.00 m), the kitchen in the folder "scene", one worker; its arguments.
std::vector<std::string> twoHeights(const fs::path& folder) {
  fs::create_directories(folder / "people");
  WriteUserOfStature(folder / "people/Middle.usi", "1.75");
  WriteUserOfStature(folder / "people/Tall.usi", "2.00");
  vantor::test::CopyKitchen(folder / "scene");
  return {"--batch",
          "scene/Kitchen.xml",
          (fs::path(vantor::test::SourceDir()) / "Data/Scenarios/ReachHighShelf.xml").string(),
          "people",
          "--vary",
          "wallShelf+jar@posAbs.z=1.5,2.7",
          "--limit",
          "3",
          "--jobs",
          "1"};
}

// The sweep's temporary folders go to "tmp" in the folder, which the test can watch.
std::vector<std::pair<std::string, std::string>> privateTemporary(const fs::path& folder) {
  fs::create_directories(folder / "tmp");
  return {{"TMPDIR", (folder / "tmp").string()}};
}

// The sweep of twoHeights started in the background in the folder.
Background startSweep(const fs::path& folder) {
  return StartHost(folder, twoHeights(folder), privateTemporary(folder));
}

// Stops the worker of the batch that runs its first user, so that the user's run hangs: the
// worker, or -1 when there is none.
pid_t hangFirstUser(pid_t batch) {
  const pid_t worker = batch > 0 ? WaitForWorker(batch, 1) : -1;
  if (worker > 0) kill(worker, SIGSTOP);
  return worker;
}

// Every file in or below the folder, by its path.
std::vector<std::string> filesBelow(const fs::path& folder) {
  std::vector<std::string> files;
  for (const fs::directory_entry& entry : fs::recursive_directory_iterator(folder))
    files.push_back(entry.path().string());
  return files;
}

// The variant's batch the sweep runs now: its child that runs a user in a worker (a child whose
// standard output is a user's file); -1 when the sweep ends or a minute passes first. The sweep's
// other children (the one it forks as it starts, to start its watcher of leftovers) run no user.
pid_t waitForBatch(pid_t sweep) {
  for (int i = 0; i < 60000; ++i) {
    for (pid_t child : ChildrenOf(sweep))
      for (pid_t worker : ChildrenOf(child)) {
        std::error_code error;
        const std::string out =
            fs::read_symlink("/proc/" + std::to_string(worker) + "/fd/1", error).string();
        if (!error && out.find("/user-") != std::string::npos) return child;
      }
    if (kill(sweep, 0) != 0) return -1;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return -1;
}

// The process's state letter ('R', 'S', 'T', 'Z', ...), or 0 when there is no such process.
char stateOf(pid_t pid) {
  const std::string stat = ReadFile("/proc/" + std::to_string(pid) + "/stat");
  const std::size_t close = stat.rfind(')');
  return close == std::string::npos || close + 2 >= stat.size() ? 0 : stat[close + 2];
}

// Whether the process has ended (gone, or a zombie no one has waited for yet) within the seconds.
bool endsWithin(pid_t pid, int seconds) {
  for (int i = 0; i < seconds * 100; ++i) {
    const char state = stateOf(pid);
    if (state == 0 || state == 'Z') return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

// Whether the text shows in the file within a minute.
bool showsWithin(const std::string& file, const std::string& text) {
  for (int i = 0; i < 6000; ++i) {
    if (ReadFile(file).find(text) != std::string::npos) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

// What a sweep ended by the signal must leave: no copy of the scene, an empty temporary folder
// (the sweep's and its batches' folders removed), no process.
void expectNothingLeft(const fs::path& folder, const std::vector<pid_t>& processes) {
  EXPECT_TRUE(fs::is_empty(folder / "tmp")) << ::testing::PrintToString(filesBelow(folder / "tmp"));
  for (const std::string& file : filesBelow(folder / "scene"))
    EXPECT_EQ(file.find("-variant-"), std::string::npos) << file;
  for (pid_t process : processes) EXPECT_TRUE(endsWithin(process, 10)) << process;
}

// A sweep of twoHeights started in a folder of its own, its first variant's batch running that
// batch's first user, hung.
struct HungSweep {
  HungSweep()
      : sweep(startSweep(work.Path())),
        batch(waitForBatch(sweep.pid)),
        worker(hangFirstUser(batch)),
        folder(work.Path()) {}

  ScopedWorkDir work;
  Background sweep;
  pid_t batch;
  pid_t worker;
  fs::path folder;
};

// Ctrl-C, Ctrl-\, SIGTERM and SIGHUP sent to the sweep's own process (not the terminal's group)
// while a variant's batch runs (its user hung, so that the batch ends only by the signal) reach
// the batch, and the sweep ends by the signal before the next variant, leaving nothing.
TEST(SweepEndings, ASignalSentToTheSweepEndsItsBatchAndTheSweep) {
  for (int signal : {SIGINT, SIGQUIT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(signal);
    const HungSweep hung;
    ASSERT_GT(hung.worker, 0) << ReadFile(hung.work.File("host-err.txt"));
    kill(hung.sweep.pid, signal);
    const int status = WaitForHostWithin(hung.sweep, 60);
    ASSERT_NE(status, -1) << "the sweep did not end";
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << status;
    EXPECT_EQ(ReadFile(hung.work.File("host-out.txt")).find("Variant 2 of 2"), std::string::npos);
    expectNothingLeft(hung.folder, {hung.batch, hung.worker});
    kill(hung.worker, SIGKILL);
  }
}

// SIGTERM sent to the sweep just as the variants' batches end on their own (here: the sweep
// stopped while the process that runs them ends) ends the sweep before its curve, rather than being
// lost on a process that is no more.
TEST(SweepEndings, ASignalAsTheBatchEndsOnItsOwnStillEndsTheSweep) {
  ScopedWorkDir work;
  const fs::path folder = work.Path();
  const Background sweep = startSweep(folder);
  const pid_t batch = waitForBatch(sweep.pid);
  ASSERT_GT(batch, 0) << ReadFile(work.File("host-err.txt"));
  kill(sweep.pid, SIGSTOP);
  const bool ended = endsWithin(batch, 120);
  kill(sweep.pid, SIGTERM);
  kill(sweep.pid, SIGCONT);
  ASSERT_TRUE(ended) << "the variants' batches did not end";
  const int status = WaitForHostWithin(sweep, 120);
  ASSERT_NE(status, -1) << "the sweep did not end";
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGTERM) << status;
  EXPECT_EQ(ReadFile(work.File("host-out.txt")).find("Accommodated"), std::string::npos);
  expectNothingLeft(folder, {batch});
}

// A sweep killed (SIGKILL, which it cannot handle) takes its running batch with it: the batch
// ends, ending its worker, instead of running its users on and writing its reports; the sweep's
// temporary folder goes with them.
TEST(SweepEndings, ABatchEndsWithItsKilledSweep) {
  const HungSweep hung;
  ASSERT_GT(hung.worker, 0) << ReadFile(hung.work.File("host-err.txt"));
  kill(hung.sweep.pid, SIGKILL);
  int status = 0;
  waitpid(hung.sweep.pid, &status, 0);
  const bool batchEnded = endsWithin(hung.batch, 30);
  const bool workerEnded = endsWithin(hung.worker, 10);
  kill(hung.worker, SIGKILL);
  kill(hung.batch, SIGKILL);
  EXPECT_TRUE(batchEnded) << "the batch runs on without its sweep";
  EXPECT_TRUE(workerEnded) << "the batch's worker runs on without its sweep";
  // The sweep's watcher removes the sweep's folder, which the killed sweep could not.
  for (int i = 0; i < 3000 && !fs::is_empty(hung.folder / "tmp"); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  EXPECT_TRUE(fs::is_empty(hung.folder / "tmp"))
      << ::testing::PrintToString(filesBelow(hung.folder / "tmp"));
  // No user's run had ended: the batch ended as by SIGTERM, with nothing to write.
  EXPECT_FALSE(fs::exists(hung.folder / "DesignReport-1.5.xml"));
}

// The loader's faults (tests/faults) added to the host's environment.
std::vector<std::pair<std::string, std::string>> withFaults(
    std::vector<std::pair<std::string, std::string>> variables) {
  const char* loaded = std::getenv("LD_PRELOAD");
  variables.emplace_back(
      "LD_PRELOAD", std::string(loaded && *loaded ? std::string(loaded) + ":" : "") + BATCH_FAULTS);
  return variables;
}

// A signal while the sweep writes its copies of the scene (here the first write never ends) ends
// it without leaving a copy, and a reader of its output that went away ("| head": SIGPIPE at its
// first line) ends it as well, leaving none.
TEST(SweepEndings, ASignalWhileTheCopiesAreWrittenOrAClosedPipeLeavesNoCopy) {
  for (int signal : {SIGINT, SIGTERM, SIGHUP}) {
    SCOPED_TRACE(signal);
    ScopedWorkDir work;
    const fs::path folder = work.Path();
    auto variables = privateTemporary(folder);
    variables.emplace_back("VANTOR_FAULT_STALL", "Kitchen-");
    const Background sweep = StartHost(folder, twoHeights(folder), withFaults(variables));
    // The first copy is there once its write has started.
    bool writing = false;
    for (int i = 0; i < 6000 && !writing; ++i) {
      for (const std::string& file : filesBelow(folder))
        writing =
            writing || fs::path(file).filename().string().find("Kitchen-") != std::string::npos;
      if (!writing) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ASSERT_TRUE(writing) << ReadFile(work.File("host-err.txt"));
    kill(sweep.pid, signal);
    const int status = WaitForHostWithin(sweep, 60);
    EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == signal) << status;
    expectNothingLeft(folder, {});
  }

  ScopedWorkDir work;
  const fs::path folder = work.Path();
  const std::vector<std::string> arguments = twoHeights(folder);
  fs::create_directories(folder / "tmp");
  const pid_t sweep = fork();
  if (sweep == 0) {
    // Output into a pipe whose reader is gone, as a shell's default for SIGPIPE has it.
    int ends[2];
    if (pipe(ends) != 0 || chdir(folder.c_str()) != 0) _exit(120);
    close(ends[0]);
    dup2(ends[1], 1);
    const int err = open("host-err.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(err, 2);
    signal(SIGPIPE, SIG_DFL);
    setenv("TMPDIR", (folder / "tmp").c_str(), 1);
    std::vector<char*> argv = {const_cast<char*>(SIMULATION_HOST)};
    for (const std::string& argument : arguments)
      argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    execv(SIMULATION_HOST, argv.data());
    _exit(121);
  }
  const int status = WaitForHostWithin(Background{sweep, folder}, 120);
  EXPECT_TRUE(WIFSIGNALED(status) && WTERMSIG(status) == SIGPIPE)
      << status << ReadFile(work.File("host-err.txt"));
  expectNothingLeft(folder, {});
}

// The sweep writes nothing beside the scene it varies (a scene on storage it may not write to can
// be swept; sweeps of one scene do not meet), its copies still find the graphics file the scene
// names relative to its folder ("../graphics/Kitchen.osg"), and its temporary folder is gone when
// it ends.
TEST(SweepEndings, TheSweepWritesNothingBesideTheScene) {
  ScopedWorkDir work;
  const fs::path folder = work.Path();
  std::vector<std::string> arguments = twoHeights(folder);
  fs::create_directories(folder / "graphics");
  fs::rename(folder / "scene/Kitchen.osg", folder / "graphics/Kitchen.osg");
  std::string scene = ReadFile((folder / "scene/Kitchen.xml").string());
  const std::string graphics = "osgSceneFile=\"Kitchen.osg\"";
  ASSERT_NE(scene.find(graphics), std::string::npos);
  scene.replace(scene.find(graphics), graphics.size(), "osgSceneFile=\"../graphics/Kitchen.osg\"");
  std::ofstream(folder / "scene/Kitchen.xml") << scene;
  const int watch = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  ASSERT_GE(watch, 0);
  ASSERT_GE(inotify_add_watch(watch, (folder / "scene").c_str(), IN_CREATE | IN_MOVED_TO), 0);

  std::string line;
  for (const std::string& argument : arguments) line += " '" + argument + "'";
  fs::create_directories(folder / "tmp");
  const vantor::test::HostOutcome swept =
      vantor::test::RunHost(line, folder, folder, "TMPDIR='" + (folder / "tmp").string() + "'");
  char events[4096];
  const ssize_t written = read(watch, events, sizeof events);
  close(watch);
  ASSERT_EQ(swept.status, 0) << swept.out << swept.err;
  EXPECT_LE(written, 0) << "a file was written beside the scene";
  EXPECT_NE(swept.out.find("  ReachHighShelf: 1.5: 2 of 2, "), std::string::npos) << swept.out;
  EXPECT_TRUE(fs::is_empty(folder / "tmp"));
}

// Another run in the same folder that writes a variant's design report while the sweep runs (here
// a sweep of one man, its report written over the first variant's while the second variant's last
// user runs) changes nothing of the sweep's curve, which is drawn from the sweep's own results.
TEST(SweepEndings, TheCurveIsDrawnFromTheSweepsOwnResults) {
  ScopedWorkDir work;
  const fs::path folder = work.Path();
  const std::vector<std::string> arguments = twoHeights(folder);
  fs::create_directories(folder / "other/people");
  WriteUserOfStature(folder / "other/people/Short.usi", "1.50");
  vantor::test::CopyKitchen(folder / "other/scene");
  std::string line;
  for (const std::string& argument : arguments) line += " '" + argument + "'";
  const vantor::test::HostOutcome other =
      vantor::test::RunHost(line, folder / "other", folder / "other");
  ASSERT_EQ(other.status, 0) << other.out << other.err;
  ASSERT_NE(other.out.find("  ReachHighShelf: 1.5: 1 of 1, "), std::string::npos) << other.out;

  const Background sweep = StartHost(folder, arguments, privateTemporary(folder));
  ASSERT_TRUE(showsWithin(work.File("host-out.txt"), "Variant 2 of 2"));
  // The sweep's fourth user's run: the second variant's second user.
  const pid_t worker = WaitForWorker(waitForBatch(sweep.pid), 4);
  if (worker > 0) kill(worker, SIGSTOP);
  ASSERT_GT(worker, 0) << ReadFile(work.File("host-err.txt"));
  fs::copy_file(folder / "other/DesignReport-1.5.xml", folder / "DesignReport-1.5.xml",
                fs::copy_options::overwrite_existing);
  kill(worker, SIGCONT);
  const int status = WaitForHostWithin(sweep, 180);
  const std::string out = ReadFile(work.File("host-out.txt"));
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status << out;
  EXPECT_NE(out.find("  ReachHighShelf: 1.5: 2 of 2, 100.0 % "), std::string::npos) << out;
  EXPECT_NE(out.find("; 2.7: 0 of 2, 0.0 % "), std::string::npos) << out;
}

// A user model added to the users' folder while the sweep runs (here while the first variant's
// user runs) is run by no variant: every variant runs the users the folder held when the sweep
// started.
TEST(SweepEndings, TheUsersAreFixedWhenTheSweepStarts) {
  const HungSweep hung;
  ASSERT_GT(hung.worker, 0) << ReadFile(hung.work.File("host-err.txt"));
  WriteUserOfStature(hung.folder / "people/Short.usi", "1.50");
  kill(hung.worker, SIGCONT);
  const int status = WaitForHostWithin(hung.sweep, 180);
  const std::string out = ReadFile(hung.work.File("host-out.txt"));
  ASSERT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0) << status << out;
  EXPECT_EQ(out.find("Short"), std::string::npos) << out;
  EXPECT_NE(out.find("  ReachHighShelf: 1.5: 2 of 2, "), std::string::npos) << out;
  EXPECT_NE(out.find("; 2.7: 0 of 2, "), std::string::npos) << out;
  EXPECT_TRUE(fs::is_empty(hung.folder / "tmp"));
}

}  // namespace
