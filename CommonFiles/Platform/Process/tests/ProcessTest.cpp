#include "Process/Process.h"

#include <gtest/gtest.h>

#include <unistd.h>
#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

using platform::Process;

namespace {

// A copy of the program under a name no other process on the machine has: <stem><pid>.
std::string UniqueCopy(const std::string& program, const std::string& stem) {
  const std::string path = std::filesystem::absolute(stem + std::to_string(getpid())).string();
  std::filesystem::copy_file(program, path, std::filesystem::copy_options::overwrite_existing);
  std::filesystem::permissions(path, std::filesystem::perms::owner_all);
  return path;
}

// A copy of sleep.
std::string UniqueSleeper() { return UniqueCopy("/bin/sleep", "vantor_sleeper_"); }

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

namespace {

// Writes an executable script under a name unique to this test process.
std::string WriteScript(const std::string& stem, const std::string& text) {
  const std::string path =
      std::filesystem::absolute(stem + "_" + std::to_string(getpid())).string();
  std::ofstream(path) << text;
  std::filesystem::permissions(path, std::filesystem::perms::owner_all);
  return path;
}

std::string FileName(const std::string& path) {
  return std::filesystem::path(path).filename().string();
}

// Polls for up to 30 seconds (a loaded machine may take seconds to start a program).
template <typename Condition>
bool Eventually(Condition condition) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!condition() && std::chrono::steady_clock::now() < end)
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  return condition();
}

}  // namespace

TEST(PlatformProcess, ScriptsRunUnderTheirOwnNameAndWrappersUnderTheProgramTheyExec) {
  const std::string sleeper = UniqueSleeper();
  // A script that keeps running is its interpreter's process, named after the script.
  const std::string script =
      WriteScript("vantor_script", "#!/bin/sh\nwhile :; do sleep 0.05; done\n");
  Process scriptProcess;
  ASSERT_TRUE(scriptProcess.Start(script));
  ASSERT_TRUE(Eventually(
      [&] { return Process::GetProgramFileName(scriptProcess.GetId()) == FileName(script); }));
  EXPECT_NE(Process::GetExecutableFileName(scriptProcess.GetId()), FileName(script));
  EXPECT_EQ(Process::FindProcessId(FileName(script)), scriptProcess.GetId());

  // A wrapper that execs another program turns into it: found under the program's name only,
  // which ProgramNames reads from the wrapper.
  const std::string wrapper =
      WriteScript("vantor_wrapper", "#!/bin/sh -e\n# the real program\nexec " + sleeper + " 30\n");
  const std::vector<std::string> names = Process::ProgramNames(wrapper);
  EXPECT_EQ(names, (std::vector<std::string>{FileName(wrapper), FileName(sleeper)}));
  Process wrapped;
  ASSERT_TRUE(wrapped.Start(wrapper));
  ASSERT_TRUE(Eventually(
      [&] { return Process::GetProgramFileName(wrapped.GetId()) == FileName(sleeper); }));
  EXPECT_EQ(Process::FindProcessId(FileName(wrapper)), 0);
  EXPECT_EQ(Process::FindProcessId(names), wrapped.GetId());

  // A program given an argument that starts with its own name is still the program. (The
  // program must outlive the look at it: tail keeps following /dev/null past the file it lacks.)
  const std::string follower = UniqueCopy("/usr/bin/tail", "vantor_follower_");
  Process plain;
  ASSERT_TRUE(plain.Start(follower, {FileName(follower) + "_30", "-f", "/dev/null"}));
  EXPECT_TRUE(Eventually([&] {
    return Process::GetProgramFileName(plain.GetId()) == FileName(follower);
  })) << Process::GetProgramFileName(plain.GetId());

  scriptProcess.Terminate();
  wrapped.Terminate();
  plain.Terminate();
  EXPECT_EQ(Process::ProgramNames(sleeper), std::vector<std::string>{FileName(sleeper)});
  EXPECT_EQ(Process::ProgramNames("/no/such/wrapper"), std::vector<std::string>{"wrapper"});
  for (const std::string& path : {sleeper, follower, script, wrapper})
    std::filesystem::remove(path);
}

TEST(PlatformProcess, ExecTargetsAreTheProgramsAScriptExecs) {
  const std::pair<const char*, std::vector<std::string>> cases[] = {
      {"#!/bin/sh\nexec vantor-magnifier \"$@\"\n", {"vantor-magnifier"}},
      {"exec \"$build/bin/lens\" \"$@\"", {"lens"}},
      {"exec \"$program\" \"$@\"", {}},
      {"exec `which lens`", {}},
      {"if command -v orca >/dev/null 2>&1; then\n  exec orca \"$@\"\nfi\nexit 1\n", {"orca"}},
      {"test -x /opt/r && exec '/opt/r/reader' --fast", {"reader"}},
      {"true; exec -a shown /usr/bin/lens file", {"lens"}},
      {"exec >/dev/null 2>&1\nexec > log.txt lens", {"lens"}},
      {"# exec commented\necho exec words; printf exec\n", {}},
      {"exec python3 lens.py\nexec env X=1 lens\nexec /bin/sh -c lens", {}},
      {"exec lens\nexec lens\nexec reader", {"lens", "reader"}},
      {"exec\nexec ;", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(Process::ExecTargetsOfScript(c.first), c.second) << c.first;
}
