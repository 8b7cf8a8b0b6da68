#include "Process/Process.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <thread>

using platform::Process;

namespace {

// A copy of sleep under a name no other process on the machine has.
std::string UniqueSleeper() {
  const std::string name = "vantor_sleeper_" + std::to_string(getpid());
  const std::string path = std::filesystem::absolute(name).string();
  std::filesystem::copy_file("/bin/sleep", path, std::filesystem::copy_options::overwrite_existing);
  std::filesystem::permissions(path, std::filesystem::perms::owner_all);
  return path;
}

}  // namespace

TEST(PlatformProcess, ArgumentsReachTheProgramVerbatimAndItsExitStatusComesBack) {
  Process process;
  // No shell sits between: quotes, blanks and semicolons are plain characters of one argument.
  ASSERT_TRUE(process.Start(
      "/bin/sh", {"-c", "test \"$1\" = 'a b;c \"q\"' && exit 3; exit 4", "sh", "a b;c \"q\""}));
  EXPECT_GT(process.GetId(), 0);
  EXPECT_EQ(process.WaitForExit(), 3);
  EXPECT_FALSE(process.IsRunning());
  EXPECT_FALSE(process.Terminate());

  Process byName;  // a bare name is looked up in PATH
  ASSERT_TRUE(byName.Start("sh", {"-c", "exit 7"}));
  EXPECT_EQ(byName.WaitForExit(), 7);
}

TEST(PlatformProcess, MissingProgramsDoNotStart) {
  Process process;
  EXPECT_FALSE(process.Start("/no/such/program"));
  EXPECT_FALSE(process.Start("no_such_program_anywhere_on_path"));
  EXPECT_FALSE(process.IsRunning());
  EXPECT_EQ(process.WaitForExit(), -1);
  EXPECT_FALSE(Process::TerminateProcessById(0));
}

TEST(PlatformProcess, RunningCopiesAreFoundByFileNameAndEnded) {
  const std::string sleeper = UniqueSleeper();
  const std::string name = std::filesystem::path(sleeper).filename().string();
  Process first;
  Process second;
  ASSERT_TRUE(first.Start(sleeper, {"30"}));
  ASSERT_TRUE(second.Start(sleeper, {"30"}));
  EXPECT_FALSE(first.Start(sleeper, {"30"}));  // one process per object
  EXPECT_TRUE(first.IsRunning());

  const std::vector<pid_t> ids = Process::ListProcessIds();
  EXPECT_NE(std::find(ids.begin(), ids.end(), first.GetId()), ids.end());
  EXPECT_NE(std::find(ids.begin(), ids.end(), getpid()), ids.end());
  EXPECT_EQ(Process::GetExecutableFileName(first.GetId()), name);

  EXPECT_TRUE(first.Terminate());
  EXPECT_FALSE(first.IsRunning());
  EXPECT_EQ(first.WaitForExit(), 128 + 9);
  EXPECT_EQ(Process::FindProcessId(name), second.GetId());

  EXPECT_TRUE(Process::TerminateProcessById(second.GetId()));
  EXPECT_EQ(second.WaitForExit(), 128 + 9);
  EXPECT_EQ(Process::FindProcessId(name), 0);
  EXPECT_EQ(Process::FindProcessId(""), 0);
  std::filesystem::remove(sleeper);
}
