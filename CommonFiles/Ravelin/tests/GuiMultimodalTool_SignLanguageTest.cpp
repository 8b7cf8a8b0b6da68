// The sign-language and symbolic pages without a display and without a player: the phrase
// chooser, the content box following the highlight, and an empty phrase list.
#include "GuiMultimodalTool_SignLanguageSynthesis.h"

#include <gtest/gtest.h>

#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTextEdit>

#include "GuiMultimodalTool_Symbolic.h"
#include "ModuleSignLanguageSynthesis.h"
#include "ModuleSymbolic.h"
#include "support/ProgramFiles.h"
#include "support/RavelinTestSupport.h"

using Ravelix::ModuleSignLanguageSynthesis;

namespace {

class SignPageFixture : public ::testing::Test {
 protected:
  SignPageFixture() : folder("sign-page"), module(ModuleSignLanguageSynthesis::KIVENPlayerDemo) {
    ravelintest::EnsureQtApplication();
    module.SetDataDir(folder.path());
  }
  void LoadPhrases(const std::string& annotations) {
    ravelintest::WriteFile(folder / "phrases.xml", "<phrases>" + annotations + "</phrases>");
    module.LoadAnnotatedPhrases("phrases.xml");
  }
  ravelintest::TempFolder folder;
  ravelintest::BoxRecorder boxes;
  ModuleSignLanguageSynthesis module;
};

TEST_F(SignPageFixture, ChooserListsThePhrasesAndTheContentFollowsTheHighlight) {
  LoadPhrases(
      "<annotation phrase=\"First words\" file=\"a.xml\"/>"
      "<annotation phrase=\"Second words\" file=\"b.xml\"/>"
      "<annotation phrase=\"Third words\" file=\"c.xml\"/>");
  GuiMultimodalTool_SignLanguageSynthesis page(&module, nullptr);
  QComboBox* chooser = page.GetPhraseChooser();
  ASSERT_EQ(chooser->count(), 3);
  for (int i = 0; i < 3; ++i) {
    EXPECT_EQ(chooser->itemText(i).toStdString(), module.GetAnnotatedPhrasesVector()[i]->GetName());
    EXPECT_EQ(chooser->itemData(i).toUInt(), static_cast<unsigned>(i));
  }
  EXPECT_EQ(chooser->currentIndex(), 0);
  EXPECT_EQ(page.GetContentBox()->toPlainText(), "First words");
  EXPECT_TRUE(page.GetContentBox()->isReadOnly());
  EXPECT_TRUE(page.GetPlayButton()->isEnabled());

  // Moving the highlight over the open list shows the text without choosing the entry.
  emit chooser->highlighted(2);
  EXPECT_EQ(page.GetContentBox()->toPlainText(), "Third words");
  EXPECT_EQ(chooser->currentIndex(), 0);
  emit chooser->activated(1);
  EXPECT_EQ(page.GetContentBox()->toPlainText(), "Second words");

  // Without a started player Play does nothing and says nothing; stop without a player either.
  page.GetPlayButton()->click();
  page.slot_onStop();
  EXPECT_FALSE(module.HasPlayer());
  EXPECT_TRUE(boxes.boxes.empty());
  EXPECT_EQ(page.findChild<QGroupBox*>()->title(), "Tool Information");
}

TEST_F(SignPageFixture, AnEmptyPhraseListShowsNothingAndCannotPlay) {
  GuiMultimodalTool_SignLanguageSynthesis page(&module, nullptr);
  EXPECT_EQ(page.GetPhraseChooser()->count(), 0);
  EXPECT_TRUE(page.GetContentBox()->toPlainText().isEmpty());
  EXPECT_FALSE(page.GetPlayButton()->isEnabled());
  // Even when the slots are called directly, nothing outside the list is read.
  page.slot_onSelectPhrase(0);
  page.slot_onSelectPhrase(-1);
  page.slot_onPlay();
  EXPECT_TRUE(page.GetContentBox()->toPlainText().isEmpty());
  EXPECT_TRUE(boxes.boxes.empty());
}

TEST(SymbolicPage, SaysThatItHasNoTestControls) {
  ravelintest::EnsureQtApplication();
  Ravelix::ModuleSymbolic module;
  GuiMultimodalTool_Symbolic page(&module, nullptr);
  bool found = false;
  for (QLabel* label : page.findChildren<QLabel*>())
    found |=
        label->text() == "The Symbolic module graphical inteface has not been implemented yet.";
  EXPECT_TRUE(found);
  EXPECT_EQ(page.findChildren<QPushButton*>().size(), 0);
}

}  // namespace
