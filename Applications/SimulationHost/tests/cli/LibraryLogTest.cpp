// The library's log is the run's own: a run started in a folder where another live run logs
// leaves that run's log whole and logs to a name of its own.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "BackgroundHost.h"
#include "Foundation/LibraryLogFile.h"
#include "HostRun.h"
#include "TestSupport.h"
#include "cli/LibraryLog.h"

namespace {

namespace fs = std::filesystem;
using vantor::test::Background;
using vantor::test::ReadFile;
using vantor::test::RunHost;
using vantor::test::ScopedWorkDir;
using vantor::test::StartHost;
using vantor::test::WaitForHostWithin;
using vantor::test::WaitForWorker;

TEST(LibraryLog, ANameAnotherRunHoldsIsLeftToItAndAClaimLastsThroughForks) {
  ScopedWorkDir work;
  const std::string before = LibraryLogFile::GetName();
  const std::string free = work.File("free.log");
  const std::string held = work.File("held.log");
  // Another run's log: another open description of the file, locked.
  const int other = open(held.c_str(), O_RDWR | O_CREAT, 0644);
  ASSERT_EQ(flock(other, LOCK_EX | LOCK_NB), 0);

  EXPECT_EQ(host::ClaimLibraryLog(free), free);
  const std::string own = work.File("held-" + std::to_string(getpid()) + ".log");
  EXPECT_EQ(host::ClaimLibraryLog(held), own);
  EXPECT_EQ(LibraryLogFile::GetName(), own);
  EXPECT_TRUE(fs::exists(own));
  // Claimed again, as each variant's batch of a sweep does: the name claimed first.
  EXPECT_EQ(host::ClaimLibraryLog(held), own);
  EXPECT_EQ(host::ClaimLibraryLog(free), free);
  EXPECT_EQ(LibraryLogFile::GetName(), free);

  // A worker forked from the run keeps its claims, and while it lives no other run takes them.
  int ready[2];
  ASSERT_EQ(pipe(ready), 0);
  const pid_t worker = fork();
  if (worker == 0) {
    const bool kept = host::ClaimLibraryLog(free) == free && host::ClaimLibraryLog(held) == own;
    if (write(ready[1], kept ? "y" : "n", 1) != 1) _exit(2);
    pause();
    _exit(0);
  }
  char kept = 0;
  ASSERT_EQ(read(ready[0], &kept, 1), 1);
  EXPECT_EQ(kept, 'y');
  const int third = open(free.c_str(), O_RDWR);
  EXPECT_NE(flock(third, LOCK_EX | LOCK_NB), 0) << "another run could take the run's log";
  kill(worker, SIGKILL);
  waitpid(worker, nullptr, 0);
  close(third);
  close(ready[0]);
  close(ready[1]);
  close(other);
  LibraryLogFile::SetName(before);
}

// Two batches in one folder at once, the second started while the first's worker is held: the
// first's log is not truncated by the second, and the second logs to a file of its own.
TEST(LibraryLog, TwoBatchesInOneFolderKeepALogEach) {
  ScopedWorkDir work;
  ScopedWorkDir caught;
  const Background first = StartHost(
      work.Path(),
      {"--batch", "Data/SceneModels/Kitchen.xml", "Data/Scenarios/LookAtObject.xml",
       "Data/UserModels/UserModel6 - Default.usi", "Data/UserModels/UserModel9 - Hearing Loss.usi",
       "--jobs", "1", "--report", "a.xml", "--design", "ad.xml"});
  const pid_t worker = WaitForWorker(first.pid, 1);
  ASSERT_GT(worker, 0);
  kill(worker, SIGSTOP);
  const std::string firstLog = ReadFile(work.File("Kestrum.log"));
  EXPECT_NE(firstLog.find("Simulation Start."), std::string::npos) << firstLog;

  const vantor::test::HostOutcome second = RunHost(
      "--batch Data/SceneModels/Kitchen.xml Data/Scenarios/LookAtObject.xml "
      "'Data/UserModels/UserModel6 - Default.usi' --report b.xml --design bd.xml",
      work.Path(), caught.Path());
  kill(worker, SIGCONT);
  const int status = WaitForHostWithin(first, 120);
  ASSERT_TRUE(WIFEXITED(status)) << status;
  EXPECT_EQ(WEXITSTATUS(status), 0) << ReadFile(work.File("host-err.txt"));
  EXPECT_EQ(second.status, 0) << second.err;

  std::vector<std::string> logs;
  for (const auto& entry : fs::directory_iterator(work.Path()))
    if (entry.path().extension() == ".log") logs.push_back(entry.path().filename().string());
  ASSERT_EQ(logs.size(), 2u) << testing::PrintToString(logs);
  const std::string secondLog = logs[0] == "Kestrum.log" ? logs[1] : logs[0];
  EXPECT_EQ(secondLog.rfind("Kestrum-", 0), 0u) << secondLog;
  EXPECT_NE(ReadFile(work.File(secondLog)).find("Simulation Start."), std::string::npos);
  const std::string log = ReadFile(work.File("Kestrum.log"));
  EXPECT_EQ(log.compare(0, firstLog.size(), firstLog), 0) << "the second run truncated it:\n"
                                                          << log;
  EXPECT_NE(log.find("UserModel9"), std::string::npos) << log;
}

}  // namespace
