#pragma once
// Starting a program of its own from a test: its error output goes into a file that the test can
// show, its standard output optionally nowhere.
#include <fcntl.h>
#include <spawn.h>
#include <unistd.h>

#include <string>

extern char** environ;

namespace vantor {
namespace test {

// Starts argv[0] with the arguments (a null-terminated list), its error output into the file
// `errors` (made anew) and, when `quiet`, its standard output into /dev/null. The child's id, or
// -1 when it could not be started.
inline pid_t SpawnWithErrorsTo(char* const argv[], const std::string& errors, bool quiet) {
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  if (quiet) posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errors.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0644);
  pid_t child = 0;
  const int spawned = posix_spawn(&child, argv[0], &actions, nullptr, argv, environ);
  posix_spawn_file_actions_destroy(&actions);
  return spawned == 0 ? child : -1;
}

}  // namespace test
}  // namespace vantor
