// Tests that run alone in a process of their own: the body runs in a new process of the test
// program, and nothing of that run is left in the program's own process.
#include "FreshProcess.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "TestSupport.h"

namespace {

namespace fs = std::filesystem;

// Where the body run for the process `parent` writes its own process id.
std::string BodyFile(pid_t parent) {
  return (fs::temp_directory_path() / ("vantor-fresh-process-test-" + std::to_string(parent)))
      .string();
}

TEST(FreshProcess, TheBodyRunsInANewProcessOfTheProgram) {
  if (!vantor::test::RanInAFreshProcess()) {
    std::ofstream(BodyFile(getppid())) << getpid();
    return;
  }
  const std::string body = vantor::test::ReadFile(BodyFile(getpid()));
  std::error_code ignored;
  fs::remove(BodyFile(getpid()), ignored);
  EXPECT_FALSE(body.empty());
  EXPECT_NE(body, std::to_string(getpid()));
  EXPECT_EQ(std::getenv("VANTOR_FRESH_PROCESS_TEST"), nullptr);
}

}  // namespace
