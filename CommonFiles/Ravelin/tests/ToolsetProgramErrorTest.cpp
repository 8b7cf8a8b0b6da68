// The toolset program when an error leaves its event loop: a page lets the exceptions of its
// module through (the sign page, when the sign player cannot start), and the program then ends
// with status 1 and the reason on standard error instead of through an uncaught exception.
#include <gtest/gtest.h>

#include <string>

#include <QTimer>

#include "KIVENException.h"
#include "ToolsetProgram.h"
#include "support/RavelinTestSupport.h"

namespace {

TEST(ToolsetProgramError, AnErrorLeavingTheEventLoopEndsTheProgramWithItsReason) {
  ravelintest::EnsureQtApplication();
  QTimer::singleShot(0, [] {
    throw KIVEN::KIVENException(
        "Exception initializing the Player: Sound Manager initilization failed!!!");
  });
  char program[] = "vantor-toolset";
  char* argv[] = {program, nullptr};
  testing::internal::CaptureStdout();
  testing::internal::CaptureStderr();
  const int status = RunToolset(1, argv);
  testing::internal::GetCapturedStdout();
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(status, 1);
  EXPECT_NE(err.find("vantor-toolset: Exception initializing the Player: Sound Manager "
                     "initilization failed!!!\n"),
            std::string::npos)
      << err;
}

}  // namespace
