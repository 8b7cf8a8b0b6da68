// Runs the simulation host in the background, as a user would from a shell, so that a test can
// watch its worker processes and send them and the host signals.
#pragma once

#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "TestSupport.h"

namespace vantor {
namespace test {

// The host started in the background, its outputs in files of the folder.
struct Background {
  pid_t pid = -1;
  std::filesystem::path folder;
};

// Starts the host in the folder with the arguments, its standard output and error going to
// "host-out.txt" and "host-err.txt" there, the environment variables set for it alone, and no
// core file written should a signal end it.
inline Background StartHost(
    const std::filesystem::path& folder, const std::vector<std::string>& arguments,
    const std::vector<std::pair<std::string, std::string>>& environment = {}) {
  Background host;
  host.folder = folder;
  host.pid = fork();
  if (host.pid == 0) {
    if (chdir(folder.c_str()) != 0) _exit(120);
    const int out = open("host-out.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    const int err = open("host-err.txt", O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(out, 1);
    dup2(err, 2);
    for (const auto& variable : environment)
      setenv(variable.first.c_str(), variable.second.c_str(), 1);
    const rlimit noCore = {0, 0};
    setrlimit(RLIMIT_CORE, &noCore);
    std::vector<char*> argv;
    argv.push_back(const_cast<char*>(SIMULATION_HOST));
    for (const std::string& argument : arguments)
      argv.push_back(const_cast<char*>(argument.c_str()));
    argv.push_back(nullptr);
    execv(SIMULATION_HOST, argv.data());
    _exit(121);
  }
  return host;
}

// The processes whose parent is the process.
inline std::vector<pid_t> ChildrenOf(pid_t parent) {
  std::vector<pid_t> children;
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    const std::string name = entry.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    const std::string stat = ReadFile(entry.path().string() + "/stat");
    const std::size_t close = stat.rfind(')');
    if (close == std::string::npos) continue;
    char state = 0;
    int ppid = 0;
    if (std::sscanf(stat.c_str() + close + 1, " %c %d", &state, &ppid) == 2 && ppid == parent)
      children.push_back(static_cast<pid_t>(std::stoi(name)));
  }
  return children;
}

// The worker running user `user` (from 1): the one whose standard output is "user-<n>.out";
// -1 when the host ends or a minute passes first.
inline pid_t WaitForWorker(pid_t host, int user) {
  const std::string out = "/user-" + std::to_string(user) + ".out";
  for (int i = 0; i < 60000; ++i) {
    for (pid_t child : ChildrenOf(host)) {
      std::error_code error;
      const std::string target =
          std::filesystem::read_symlink("/proc/" + std::to_string(child) + "/fd/1", error).string();
      if (!error && target.size() >= out.size() &&
          target.compare(target.size() - out.size(), out.size(), out) == 0)
        return child;
    }
    if (kill(host, 0) != 0) return -1;
    std::this_thread::sleep_for(std::chrono::milliseconds(1));
  }
  return -1;
}

// The host's wait status once it has ended.
inline int WaitForHost(const Background& host) {
  int status = 0;
  waitpid(host.pid, &status, 0);
  return status;
}

// The host's wait status once it has ended, or -1, with the host and its workers killed, when it
// has not ended within the seconds.
inline int WaitForHostWithin(const Background& host, int seconds) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(seconds);
  int status = 0;
  while (waitpid(host.pid, &status, WNOHANG) == 0) {
    if (std::chrono::steady_clock::now() > until) {
      for (pid_t worker : ChildrenOf(host.pid)) kill(worker, SIGKILL);
      kill(host.pid, SIGKILL);
      waitpid(host.pid, &status, 0);
      return -1;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return status;
}

// Checks a batch of three users (Default, Older Adult, Hearing Loss) in which the second user's
// run was ended early by `ended` ("the signal 9 (Killed)") and the others succeeded: the status
// 1, the terminal's lines and its count of the users ended (`counted`: "1 was ended by ..."),
// both reports' notes, and no joint statistics of that user.
inline void ExpectSecondUserEndedAlone(const ScopedWorkDir& work, int status,
                                       const std::string& ended, const std::string& counted) {
  const std::string out = ReadFile(work.File("host-out.txt"));
  ASSERT_TRUE(WIFEXITED(status)) << status << "\n" << out;
  EXPECT_EQ(WEXITSTATUS(status), 1) << out << ReadFile(work.File("host-err.txt"));
  EXPECT_NE(out.find("[1/3] UserModel6 - Default: succeeded in "), std::string::npos) << out;
  EXPECT_NE(out.find("[2/3] UserModel7 - Older Adult: ended by " + ended + "\n"), std::string::npos)
      << out;
  EXPECT_NE(out.find("[3/3] UserModel9 - Hearing Loss: succeeded in "), std::string::npos) << out;
  EXPECT_NE(out.find("Batch finished: 2 of 3 users succeeded, " + counted + "\n"),
            std::string::npos)
      << out;
  const std::string note =
      "The run of the user \"UserModel7 - Older Adult\" (Data/UserModels/UserModel7 - Older "
      "Adult.usi) ended with " +
      ended;
  const std::string report = ReadFile(work.File("r.xml"));
  EXPECT_NE(report.find(note), std::string::npos) << report.substr(report.size() / 2);
  EXPECT_EQ(report.find("<UserStats user=\"UserModel7 - Older Adult\""), std::string::npos);
  EXPECT_NE(report.find("<UserStats user=\"UserModel9 - Hearing Loss\""), std::string::npos);
  EXPECT_NE(ReadFile(work.File("d.xml")).find(note), std::string::npos);
}

}  // namespace test
}  // namespace vantor
