// The host's memory does not grow with the joint statistics of its users: each user's samples
// leave the host as the user ends, so that ten times the users cost the host little more than
// what it keeps of each user's outcome and session statistics.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>

#include "BackgroundHost.h"
#include "HostRun.h"
#include "TestSupport.h"

namespace {

namespace fs = std::filesystem;
using vantor::test::ReadFile;
using vantor::test::ScopedWorkDir;

// The host's own peak resident memory (kilobytes, its workers' not included) in a batch of
// `count` users looking at the kitchen's cabinet at the kinematic level, each some 60 KB of joint
// statistics in the simulation report; -1 when the batch fails.
long HostPeakOfUsers(int count) {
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
                    "users", "--level", "1", "--report", "r.xml", "--design", "d.xml"});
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

// 450 more users may cost the host 20 KB each (they cost some 6 KB: outcomes and session
// statistics), far below the samples a host keeping them would hold (about 60 KB a user).
TEST(HostMemory, TenTimesTheUsersCostTheHostLittleMore) {
  const long fifty = HostPeakOfUsers(50);
  const long fiveHundred = HostPeakOfUsers(500);
  ASSERT_GT(fifty, 0);
  ASSERT_GT(fiveHundred, 0);
  EXPECT_LT(fiveHundred - fifty, 450 * 20)
      << "50 users: " << fifty << " KB, 500 users: " << fiveHundred << " KB";
}

}  // namespace
