// A session whose editor meets a fatal numbered error ends the test program at once, its private
// display with it: nothing it started may hold the program's output open, or CTest, which reads
// that output to its end, would wait for ever.
#include <poll.h>
#include <spawn.h>
#include <sys/wait.h>

#include <chrono>
#include <string>

#include "EditorSession.h"
#include "Foundation/KestrumObject.h"

extern char** environ;

namespace tessivotest {
namespace {

// Run only by the test below, in a program of its own.
TEST(EditorSessionEnd, DISABLED_FatalErrorInTheEditor) {
  EditorSession editor;
  ASSERT_TRUE(editor.Start({}));
  KestrumObject::SimLogError("0350");
}

TEST(EditorSessionEnd, FatalErrorEndsTheProgramAndReleasesItsOutput) {
  int out[2];
  ASSERT_EQ(pipe(out), 0);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDOUT_FILENO);
  posix_spawn_file_actions_adddup2(&actions, out[1], STDERR_FILENO);
  posix_spawn_file_actions_addclose(&actions, out[0]);
  std::string program = "/proc/self/exe";
  std::string filter = "--gtest_filter=EditorSessionEnd.DISABLED_FatalErrorInTheEditor";
  std::string disabled = "--gtest_also_run_disabled_tests";
  char* argv[] = {&program[0], &filter[0], &disabled[0], nullptr};
  pid_t child = 0;
  const int spawned = posix_spawn(&child, program.c_str(), &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  close(out[1]);
  ASSERT_EQ(spawned, 0);

  // Read to the end of the output, as CTest does, for at most a minute.
  std::string text;
  bool ended = false;
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!ended && std::chrono::steady_clock::now() < limit) {
    pollfd reading = {out[0], POLLIN, 0};
    if (poll(&reading, 1, 1000) <= 0) continue;
    char buffer[4096];
    const ssize_t n = read(out[0], buffer, sizeof buffer);
    if (n <= 0)
      ended = true;
    else
      text.append(buffer, static_cast<size_t>(n));
  }
  close(out[0]);
  int status = 0;
  ASSERT_EQ(waitpid(child, &status, 0), child);
  EXPECT_TRUE(ended) << "the output stayed open after the program ended";
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 1);
  EXPECT_NE(text.find("ERROR 0350"), std::string::npos) << text;
}

}  // namespace
}  // namespace tessivotest
