#include "MessageBox/MessageBox.h"

#include <gtest/gtest.h>

using platform::MessageIcon;

TEST(MessageBox, ConsolePresenterWritesCaptionAndTextToStandardError) {
  testing::internal::CaptureStderr();
  platform::ShowMessageBox("Kestrum Error", "ERROR 0560\n", MessageIcon::Error);
  const std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("[Kestrum Error]"), std::string::npos);
  EXPECT_NE(err.find("ERROR 0560"), std::string::npos);
}

TEST(MessageBox, InstalledPresenterReplacesConsoleAndCanBeRemoved) {
  std::string seenCaption, seenText;
  MessageIcon seenIcon = MessageIcon::Information;
  auto previous =
      platform::SetMessagePresenter([&](const std::string& c, const std::string& t, MessageIcon i) {
        seenCaption = c;
        seenText = t;
        seenIcon = i;
      });
  EXPECT_FALSE(previous);
  testing::internal::CaptureStderr();
  platform::ShowMessageBox("Warning", "careful", MessageIcon::Warning);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
  EXPECT_EQ(seenCaption, "Warning");
  EXPECT_EQ(seenText, "careful");
  EXPECT_EQ(seenIcon, MessageIcon::Warning);

  auto mine = platform::SetMessagePresenter(nullptr);
  EXPECT_TRUE(mine);
  testing::internal::CaptureStderr();
  platform::ShowMessageBox("Message", "back on the console", MessageIcon::Information);
  EXPECT_NE(testing::internal::GetCapturedStderr().find("back on the console"), std::string::npos);
}
