/*
 * The tests press the buttons of the speech synthesis and speech recognition pages and compare
 * what the pages, the modules and the audio layer hold afterwards. Synthesised sound goes to a
 * replaced audio player that only counts samples, and recorded sound comes from a file through a
 * replaced source opener, so neither half needs a sound device. Both pages finish their work
 * inside click(), which is why the checks follow directly without an event loop. The audio player
 * is shared by the whole program and has to be put back after each synthesis test.
 */
#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTextEdit>

#include <string>
#include <vector>

#include "AudioOutput/AudioOutput.h"
#include "AudioSource/FileAudioSource.h"
#include "GuiMultimodalTool_SpeechRecognition.h"
#include "GuiMultimodalTool_SpeechSynthesis.h"
#include "ModuleSpeechRecognition.h"
#include "ModuleSpeechSynthesis.h"
#include "TestSupport.h"
#include "support/RavelinTestSupport.h"
#include "support/SpeechTestSupport.h"

using Ravelix::ModuleSpeechRecognition;
using Ravelix::ModuleSpeechSynthesis;

namespace {

class SpeechSynthesisPage : public testing::Test {
 protected:
  void SetUp() override {
    ravelintest::EnsureQtApplication();
    // The same relative name goes to SetDataDir below, so the two have to change together.
    speechtest::MakeESpeakDataDir("espeak");
    m_module.SetName("Voice");
    m_module.SetDataDir("espeak");
    m_module.Initialize();
    // The order matters: the tests expect "de" at chooser index 1 and "fr" at index 2.
    for (const char* name : {"en", "de", "fr"})
      m_module.AddVoice(new ModuleSpeechSynthesis::Voice(name, ""));
    // SetAudioPlayer hands back the player it replaces, kept here for TearDown. The lambda
    // captures this fixture, so it must not stay installed once the fixture is gone.
    m_previous = platform::SetAudioPlayer([this](const std::vector<std::int16_t>& s, unsigned) {
      m_played.push_back(s.size());
      return true;
    });
  }
  void TearDown() override {
    platform::SetAudioPlayer(m_previous);
    m_module.Terminate();
  }

  vantor::test::ScopedWorkDir m_dir;
  ModuleSpeechSynthesis m_module{ModuleSpeechSynthesis::ESpeak};
  platform::AudioPlayer m_previous;
  // One entry per player call, holding the number of samples in that call.
  std::vector<std::size_t> m_played;
};

}  // namespace

// The chooser lists the voices and preselects the current one (none when the current voice is
// not among them); choosing a voice sets exactly that name.
TEST_F(SpeechSynthesisPage, VoiceChooserFollowsTheModule) {
  struct Case {
    const char* current;
    // Expected chooser index; -1 is Qt's value for no selection, wanted for "en-us" because SetUp
    // adds no such voice.
    int index;
  } cases[] = {{"de", 1}, {"en-us", -1}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.current);
    m_module.SetVoice(c.current);
    // The page is built anew in each pass, after SetVoice, because the preselection under test
    // happens during construction. The first pass leaves the voice at "fr", so the second one also
    // depends on SetVoice.
    GuiMultimodalTool_SpeechSynthesis page(&m_module, nullptr);
    QComboBox* chooser = page.GetVoiceChooser();
    ASSERT_EQ(chooser->count(), 3);
    EXPECT_EQ(chooser->itemText(2).toStdString(), "fr");
    EXPECT_EQ(chooser->currentIndex(), c.index);
    EXPECT_EQ(m_module.GetCurrentVoice(), c.current) << "building the page sets no voice";
    // Qt sends textActivated only when a user picks an entry, not when code changes the selection,
    // so the test sends the signal itself.
    emit chooser->textActivated("fr");
    EXPECT_EQ(m_module.GetCurrentVoice(), "fr");
  }
}

// Convert with an empty field warns (0029) and speaks nothing; blanks are text and are passed on;
// a text is spoken once.
TEST_F(SpeechSynthesisPage, ConvertSpeaksTheTextOrWarnsWhenEmpty) {
  GuiMultimodalTool_SpeechSynthesis page(&m_module, nullptr);
  ravelintest::BoxRecorder boxes;
  page.GetConvertButton()->click();
  ASSERT_EQ(boxes.boxes.size(), 1u);
  EXPECT_EQ(boxes.boxes[0].text,
            "WARNING M0029: The text field is not containing any words. Please enter at least one "
            "word and try again.\n");
  EXPECT_TRUE(m_played.empty());

  page.GetTextInput()->setText("   ");
  page.GetConvertButton()->click();
  page.GetTextInput()->setText("convert this text");
  page.GetConvertButton()->click();
  // Still the one warning from the empty field: neither the blanks nor the text added another.
  EXPECT_EQ(boxes.boxes.size(), 1u);
  // Stops the test here if nothing was played, since back() on an empty vector is undefined.
  ASSERT_FALSE(m_played.empty());
  // back() is the latest playback, so whatever the click with blanks added has no influence on
  // this check.
  EXPECT_GT(m_played.back(), 5000u);
  EXPECT_EQ(QApplication::overrideCursor(), nullptr) << "the wait cursor is restored";
}

namespace {

struct StatusSeen {
  std::string atOpen;
  // An empty string also means that no read has happened yet; WatchedSource::Read relies on that.
  std::string atFirstRead;
  std::string styleAtFirstRead;
};

// A recording that notes the page's status line when the device opens and at its first read.
class WatchedSource : public platform::AudioSource {
 public:
  WatchedSource(std::unique_ptr<platform::AudioSource> inner, QLabel* label, StatusSeen& seen)
      : m_inner(std::move(inner)), m_label(label), m_seen(seen) {
    // The opener builds this object while the page is opening its device, so the label's text at
    // construction is the status at that moment.
    m_seen.atOpen = label->text().toStdString();
  }
  bool StartRecording() override { return m_inner->StartRecording(); }
  bool StopRecording() override { return m_inner->StopRecording(); }
  int Read(std::int16_t* buffer, int max) override {
    // Only the first read is noted. Later reads find atFirstRead filled and leave it alone, so a
    // status that changes during the recording cannot overwrite it.
    if (m_seen.atFirstRead.empty()) {
      m_seen.atFirstRead = m_label->text().toStdString();
      m_seen.styleAtFirstRead = m_label->styleSheet().toStdString();
    }
    return m_inner->Read(buffer, max);
  }
  unsigned GetSampleRate() const override { return m_inner->GetSampleRate(); }

 private:
  std::unique_ptr<platform::AudioSource> m_inner;
  // The label and the record belong to the test and must outlive this source.
  QLabel* m_label;
  StatusSeen& m_seen;
};

}  // namespace

// One press: the status goes from orange "waiting for microphone" to green "speak loudly" while
// recording and back to orange "waiting for button" with the phrase shown; a press without a
// microphone leaves the output box empty.
TEST(SpeechRecognitionPage, RecordingShowsItsStatusAndThePhrase) {
  vantor::test::ScopedWorkDir dir;
  ravelintest::EnsureQtApplication();
  speechtest::MakeRecogniserDataDir("sr", {"three one eight", "go to the kitchen"});
  // WatchedSource calls its inner source without a null check, so the test goes no further unless
  // code.raw has been written.
  ASSERT_TRUE(speechtest::MakeSpeechRaw("three one eight", "code.raw", 0.5, 0.0));
  ModuleSpeechRecognition module(ModuleSpeechRecognition::Sphinx_v08);
  module.SetName("Rec");
  module.SetDataDir("sr");
  module.SetLanguageModel("/commands.jsgf");
  module.SetAcousticModel("/en-us");
  module.SetDictionary("/cmudict-en-us.dict");
  module.Initialize();
  GuiMultimodalTool_SpeechRecognition page(&module, nullptr);
  EXPECT_EQ(page.GetPromptBox()->toPlainText().toStdString(),
            "Insert code:\n3 1 8\nand press the Green Button.");
  EXPECT_TRUE(page.GetPromptBox()->isReadOnly());
  EXPECT_TRUE(page.GetOutputBox()->isReadOnly());
  QLabel* status = page.GetStatusLabel();
  const std::string waiting = "--WAITING FOR BUTTON TO BE PRESSED--";
  const std::string orange = "QLabel { background-color : orange; color : black; }";
  EXPECT_EQ(status->text().toStdString(), waiting);
  EXPECT_EQ(status->styleSheet().toStdString(), orange);

  // Declared outside the block because the source writes into it during the click and the checks
  // read it after the opener is gone.
  StatusSeen seen;
  {
    speechtest::ScopedAudioSourceOpener opener(
        [&](const std::string&, unsigned rate) -> std::unique_ptr<platform::AudioSource> {
          return std::make_unique<WatchedSource>(platform::FileAudioSource::Open("code.raw", rate),
                                                 status, seen);
        });
    page.GetRecordButton()->click();
  }
  EXPECT_EQ(seen.atOpen, "--WAITING FOR MICROPHONE--");
  EXPECT_EQ(seen.atFirstRead, "--READY: SPEAK LOUDLY--");
  EXPECT_EQ(seen.styleAtFirstRead, "QLabel { background-color : green; color : white; }");
  EXPECT_EQ(page.GetOutputBox()->toPlainText().toStdString(), "three one eight");
  EXPECT_EQ(status->text().toStdString(), waiting);
  EXPECT_EQ(status->styleSheet().toStdString(), orange);

  // This opener stays in force to the end of the test. Returning null stands for a device that
  // cannot be opened.
  speechtest::ScopedAudioSourceOpener noMicrophone(
      [](const std::string&, unsigned) -> std::unique_ptr<platform::AudioSource> {
        return nullptr;
      });
  page.GetRecordButton()->click();
  // The phrase from the first press is gone, so a press clears the box even when no recording
  // follows.
  EXPECT_EQ(page.GetOutputBox()->toPlainText().toStdString(), "");
  // The device error is on the page until the next press.
  EXPECT_EQ(status->text().toStdString(), "--Error 024: cannot open recording device--");
  EXPECT_EQ(status->styleSheet().toStdString(),
            "QLabel { background-color : red; color : white; }");
  {
    // Placed over noMicrophone for this block only. The third press shows that the red error state
    // does not stick: phrase, text and colour all return to those of a good recording.
    speechtest::ScopedAudioSourceOpener opener(
        [&](const std::string&, unsigned rate) -> std::unique_ptr<platform::AudioSource> {
          return platform::FileAudioSource::Open("code.raw", rate);
        });
    page.GetRecordButton()->click();
  }
  EXPECT_EQ(page.GetOutputBox()->toPlainText().toStdString(), "three one eight");
  EXPECT_EQ(status->text().toStdString(), waiting);
  EXPECT_EQ(status->styleSheet().toStdString(), orange);
}
