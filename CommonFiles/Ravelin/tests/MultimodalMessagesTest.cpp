#include "MultimodalMessages.h"

#include <gtest/gtest.h>

#include <cstdio>

#include "support/RavelinTestSupport.h"

using platform::MessageIcon;
using ravelintest::BoxRecorder;

TEST(RavelinMessages, WarningAndInfoShowTheirBoxAndReturn) {
  BoxRecorder recorder;
  ShowWarning("0030: Could not start magnifier executable.");
  ShowInfo("plain text");
  ASSERT_EQ(recorder.boxes.size(), 2u);
  EXPECT_EQ(recorder.boxes[0].caption, "Multimodal Interfaces");
  EXPECT_EQ(recorder.boxes[0].text, "WARNING M0030: Could not start magnifier executable.\n");
  EXPECT_EQ(recorder.boxes[0].icon, MessageIcon::Warning);
  EXPECT_EQ(recorder.boxes[1].caption, "Multimodal Interfaces");
  EXPECT_EQ(recorder.boxes[1].text, "plain text");
  EXPECT_EQ(recorder.boxes[1].icon, MessageIcon::Information);
}

TEST(RavelinMessages, WithoutPresenterAWarningGoesToStandardErrorAndNeverBlocks) {
  testing::internal::CaptureStderr();
  ShowWarning("0026: Failed to start the screen reader application.");
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("[Multimodal Interfaces]"), std::string::npos);
  EXPECT_NE(err.find("WARNING M0026: Failed to start"), std::string::npos);
}

TEST(RavelinMessages, ErrorBoxIsPresentedThenTheProcessEndsWithStatusTwo) {
  EXPECT_EXIT(
      {
        platform::SetMessagePresenter(
            [](const std::string& caption, const std::string& text, MessageIcon icon) {
              std::fprintf(stderr, "presented <%s> <%s> %d", caption.c_str(), text.c_str(),
                           icon == MessageIcon::Error);
            });
        ShowError("001: invalid type declaration in <module> xlm element of configuration xml.");
      },
      testing::ExitedWithCode(2),
      "presented <Multimodal Interfaces> <ERROR M001: invalid type declaration in <module> xlm "
      "element of configuration xml.\n> 1");
}

TEST(RavelinMessages, AHandlerThatReturnsStillEndsTheProcessWithStatusTwo) {
  EXPECT_EXIT(
      {
        Ravelix::SetErrorExitHandler([](const std::string&) {});
        ShowError("099: anything");
      },
      testing::ExitedWithCode(2), "ERROR M099: anything");
}

TEST(RavelinMessages, ThrowingHandlerCarriesTheBoxTextAfterTheBoxWasShown) {
  BoxRecorder recorder;
  EXPECT_EQ(ravelintest::ErrorBoxOf([] { ShowError("024: missing file"); }),
            "ERROR M024: missing file\n");
  ASSERT_EQ(recorder.boxes.size(), 1u);
  EXPECT_EQ(recorder.boxes[0].icon, MessageIcon::Error);
  EXPECT_EQ(recorder.boxes[0].text, "ERROR M024: missing file\n");
}
