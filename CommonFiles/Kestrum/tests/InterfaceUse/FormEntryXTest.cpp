// The sample form's scenario replayed with real synthetic input on a private X display: the
// pointer moves, clicks into the name field, types "Ab" and presses "OK" of the sample form
// application, which records what it received.
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>

#include <gtest/gtest.h>

#include "ChildProcess.h"
#include "FormEntryRun.h"
#include "Foundation/KestrumObject.h"
#include "PrivateDisplay.h"
#include "SyntheticInput/SyntheticInput.h"

namespace {

// Waits up to the time for the predicate.
template <class Predicate>
bool waitFor(Predicate ready, std::chrono::milliseconds limit) {
  const auto end = std::chrono::steady_clock::now() + limit;
  while (!ready()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
  return true;
}

TEST(FormEntryX, SyntheticInputClicksAndTypesIntoTheSampleForm) {
  vantortest::PrivateDisplay display;
  if (!display.Started() || !platform::SyntheticInputAvailable())
    GTEST_SKIP() << "no X display with the test extension";
  vantor::test::ScopedWorkDir dir;
  const std::string record = dir.File("form.txt");

  std::string program = SAMPLE_FORM_PROGRAM;
  char* argv[] = {&program[0], const_cast<char*>(record.c_str()), nullptr};
  // The form's own error output: in a sanitizer build its reports (a leak at exit) land there.
  const std::string errors = dir.File("form-errors.txt");
  const pid_t form = vantor::test::SpawnWithErrorsTo(argv, errors, false);
  ASSERT_GT(form, 0);
  ASSERT_TRUE(waitFor([&] { return vantor::test::ReadFile(record).find("ready") == 0; },
                      std::chrono::seconds(10)));

  KestrumObject::Initialize();
  Simulation sim("form", 2);
  ASSERT_TRUE(guitest::LoadFormEntry(sim));
  guitest::RunFormEntry(sim);

  // The form ends by itself once "OK" is released.
  int status = -1;
  const bool ended =
      waitFor([&] { return waitpid(form, &status, WNOHANG) == form; }, std::chrono::seconds(10));
  if (!ended) {
    kill(form, SIGTERM);
    waitpid(form, &status, 0);
  }
  EXPECT_TRUE(ended);
  const std::string report = vantor::test::ReadFile(errors);
  EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0)
      << "the form ended with status " << status << ":\n"
      << report;
  EXPECT_EQ(report.find("Sanitizer"), std::string::npos) << report;
  EXPECT_EQ(report.find("runtime error"), std::string::npos) << report;
  EXPECT_EQ(vantor::test::ReadFile(record),
            "ready\n"
            "press 1 300 155 name\n"
            "release 1 300 155 name\n"
            "key A\n"
            "key b\n"
            "press 1 170 350 ok\n"
            "release 1 170 350 ok\n"
            "submitted Ab\n");
  EXPECT_DOUBLE_EQ(sim.GetSimulationEvaluation().mousePressAccuracy, 1.0);
}

}  // namespace
