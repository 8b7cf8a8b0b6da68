#pragma once
// Some libraries read their settings once per process: OpenAL reads its configuration file and
// output drivers (ALSOFT_CONF, ALSOFT_DRIVERS) when the first device opens, and keeps them. A
// test that sets such settings runs alone in a new process of its test program, so that it gets
// what it sets whichever tests ran before it in the same process, and leaves nothing behind.
#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "ChildProcess.h"
#include "TestSupport.h"

namespace vantor {
namespace test {

// In the new process started for the current test, false: the test goes on with its body. Anywhere
// else it runs the current test alone in a new process of the same program (with the same
// environment and working folder), records a failure with that process's output when it fails,
// and returns true: the test then returns at once.
//   TEST(Suite, Name) { if (vantor::test::RanInAFreshProcess()) return; ... }
inline bool RanInAFreshProcess() {
  const char* const kMarker = "VANTOR_FRESH_PROCESS_TEST";
  const testing::TestInfo* info = testing::UnitTest::GetInstance()->current_test_info();
  const std::string name = std::string(info->test_suite_name()) + "." + info->name();
  if (const char* running = std::getenv(kMarker))
    if (name == running) return false;

  namespace fs = std::filesystem;
  const ScopedEnvironmentVariable marker(kMarker, name.c_str());
  const std::string output =
      (fs::temp_directory_path() / ("vantor-fresh-process-" + std::to_string(::getpid()) + ".log"))
          .string();
  std::string program = fs::read_symlink("/proc/self/exe").string();
  std::string filter = "--gtest_filter=" + name;
  char* const argv[] = {&program[0], &filter[0], nullptr};
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, output.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0644);
  posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
  pid_t child = 0;
  const int spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  int status = 0;
  if (spawned != 0) {
    ADD_FAILURE() << "cannot start " << program << " for " << name;
  } else if (waitpid(child, &status, 0) != child || !WIFEXITED(status) ||
             WEXITSTATUS(status) != 0) {
    ADD_FAILURE() << name << " failed in its own process:\n" << ReadFile(output);
  }
  std::error_code ignored;
  fs::remove(output, ignored);
  return true;
}

}  // namespace test
}  // namespace vantor
