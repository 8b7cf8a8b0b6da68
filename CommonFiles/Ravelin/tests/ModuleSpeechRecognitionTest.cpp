/*
 * Feeds generated recordings to a speech recogniser and compares the phrase, the log text and the
 * error messages with fixed expectations. The fixture prepares a data folder before each of its
 * tests, a helper turns it into an initialised recogniser, and the test bodies create raw audio by
 * relative name in the same working folder before decoding it. One test goes through a module
 * manager and an XML configuration instead, because it reads the resulting log file. The last two
 * tests need neither audio nor a data folder: they check buffer sizing and the mapping of model
 * names.
 */
#include "ModuleSpeechRecognition.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <sstream>
#include <string>
#include <vector>

#include "ModuleManager.h"
#include "SphinxModelPaths.h"
#include "TestSupport.h"
#include "support/RavelinTestSupport.h"
#include "support/SpeechTestSupport.h"

using Ravelix::ModuleManager;
using Ravelix::ModuleSpeechRecognition;

namespace {

// Serves both as the grammar written to the data folder and as the set of phrases a grammar decode
// may return. "go to the kitchen" is also expected literally below, so changing it here breaks
// those checks.
const std::vector<std::string> kCommands = {"open the window", "close the door",
                                            "go to the kitchen", "stop"};

// Stream extraction skips runs of whitespace, so double blanks give no empty entries and an empty
// text gives an empty list.
std::vector<std::string> words(const std::string& text) {
  std::istringstream in(text);
  std::vector<std::string> out;
  for (std::string w; in >> w;) out.push_back(w);
  return out;
}

// A recogniser on Debian's model in a data folder "sr" of a fresh working folder, logging through
// a manager-less module (standard output) or, for the log checks, through a manager.
class SpeechRecognition : public testing::Test {
 protected:
  void SetUp() override { speechtest::MakeRecogniserDataDir("sr", kCommands); }

  std::unique_ptr<ModuleSpeechRecognition> Recogniser(
      const std::string& languageModel, const std::string& acousticModel = "/en-us",
      const std::string& dictionary = "/cmudict-en-us.dict") {
    auto recogniser =
        std::make_unique<ModuleSpeechRecognition>(ModuleSpeechRecognition::Sphinx_v08);
    // All names are set before Initialize, since the decoder is expected to exist as soon as this
    // helper returns.
    recogniser->SetName("SR");
    recogniser->SetDataDir("sr");
    recogniser->SetLanguageModel(languageModel);
    recogniser->SetAcousticModel(acousticModel);
    recogniser->SetDictionary(dictionary);
    recogniser->Initialize();
    return recogniser;
  }

  // Constructed before SetUp runs and destroyed after the test body, so "sr" and the recordings
  // land in this folder and recognisers local to a test are gone before it is.
  vantor::test::ScopedWorkDir m_dir;
};

}  // namespace

// The decoder takes a grammar for names containing ".jsgf" and a language model otherwise; the
// older model names of a configuration find Debian's files. A grammar restricts the phrase to its
// alternatives; the language model gives free text that shares words with what was said.
TEST_F(SpeechRecognition, DecodesASpokenSentenceWithALanguageModelOrAGrammar) {
  // "please" is in no command, so under the grammar this recording need only yield one of the
  // alternatives. The kitchen recording matches a command word for word and must come back
  // exactly.
  ASSERT_TRUE(speechtest::MakeSpeechRaw("please open the window", "window.raw"));
  ASSERT_TRUE(speechtest::MakeSpeechRaw("go to the kitchen", "kitchen.raw"));
  struct Case {
    const char* languageModel;
    const char* acousticModel;
    const char* dictionary;
    bool grammar;
  } cases[] = {
      {"/commands.jsgf", "/en-us", "/cmudict-en-us.dict", true},
      {"/en-us.lm.bin", "/en-us", "/cmudict-en-us.dict", false},
      {"/english_language_models/language_model.arpaformat.DMP",
       "/english_acoustic_models/hub4opensrc.cd_continuous_8gau",
       "/english_language_models/cmudict.0.7a", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.languageModel);
    auto recogniser = Recogniser(c.languageModel, c.acousticModel, c.dictionary);
    ASSERT_TRUE(recogniser->HasDecoder());
    // An untouched "stale" would pass the emptiness check but fail the later ones: it is neither a
    // command nor one of the words please, open, the, window.
    std::string phrase = "stale";
    recogniser->RecognizeRawDataFromFile("window.raw", phrase);
    ASSERT_FALSE(phrase.empty());
    if (c.grammar) {
      EXPECT_NE(std::find(kCommands.begin(), kCommands.end(), phrase), kCommands.end()) << phrase;
      recogniser->RecognizeRawDataFromFile("kitchen.raw", phrase);
      EXPECT_EQ(phrase, "go to the kitchen");
    } else {
      const std::vector<std::string> said = words("please open the window");
      const std::vector<std::string> heard = words(phrase);
      // One shared word is enough, because free decoding may mishear the rest: "lease open a
      // window" would pass through "open" and "window".
      EXPECT_TRUE(std::any_of(heard.begin(), heard.end(), [&](const std::string& w) {
        return std::find(said.begin(), said.end(), w) != said.end();
      })) << phrase;
    }
    recogniser->Terminate();
    EXPECT_FALSE(recogniser->HasDecoder());
  }
}

// What the file decoding logs: the phrase with its score, the warning for audio without words,
// and the error for a file that cannot be opened, after which nothing is decoded.
TEST_F(SpeechRecognition, FileDecodingLogsThePhraseTheWarningOrTheError) {
  ASSERT_TRUE(speechtest::MakeSpeechRaw("go to the kitchen", "kitchen.raw"));
  speechtest::MakeSilenceRaw("silence.raw", 2.0);
  ravelintest::WriteFile("config.xml",
                         "<toolset><module name='SR'><type>SpeechRecognition</type>"
                         "<subType>Sphinx_v0.8</subType><dataDirectory>sr</dataDirectory>"
                         "<defaultDictionaryFile>/cmudict-en-us.dict</defaultDictionaryFile>"
                         "<defaultLanguageModelFile>/commands.jsgf</defaultLanguageModelFile>"
                         "<defaultAcousticModelDirectory>/en-us</defaultAcousticModelDirectory>"
                         "</module></toolset>");
  std::string log;
  {
    // The manager creates and initialises the module from the XML, so no setter or Initialize call
    // is needed here. The inner scope destroys it before sr.log is read.
    ModuleManager manager("config.xml", "sr.log");
    ModuleSpeechRecognition* recogniser = manager.GetSpeechRecognitionModule(0);
    ASSERT_NE(recogniser, nullptr);
    EXPECT_EQ(recogniser->GetDataDir(), "./sr");
    EXPECT_EQ(recogniser->GetLanguageModel(), "/commands.jsgf");
    std::string phrase;
    recogniser->RecognizeRawDataFromFile("kitchen.raw", phrase);
    EXPECT_EQ(phrase, "go to the kitchen");
    // The phrase still holds the kitchen sentence here, so an empty result shows that decoding
    // silence clears the old text.
    recogniser->RecognizeRawDataFromFile("silence.raw", phrase);
    EXPECT_EQ(phrase, "");
    // The silence case left the phrase empty, so it is filled again to show that a failed open
    // clears it too.
    phrase = "stale";
    recogniser->RecognizeRawDataFromFile("missing.raw", phrase);
    EXPECT_EQ(phrase, "");
  }
  log = ravelintest::ReadFile("sr.log");
  // The score varies, so the text before it and the text after it are searched for separately.
  EXPECT_NE(log.find("Recognized speech: \"go to the kitchen\" [score: "), std::string::npos);
  EXPECT_NE(log.find("].\n"), std::string::npos);
  EXPECT_NE(log.find("Warning 23: cannot recognize any word from the audio file\n"),
            std::string::npos);
  EXPECT_NE(log.find("Error 21: cannot open raw audio file \"missing.raw\"\n"), std::string::npos);
  EXPECT_EQ(log.find("Error 22"), std::string::npos) << "a file that is not open is not decoded";
}

TEST_F(SpeechRecognition, DecoderFailuresAreFatalAndASecondInitializeReplacesTheDecoder) {
  // Only the acoustic model is missing; the folder, dictionary and grammar are the ones that work
  // elsewhere, which ties the failure to the model.
  ModuleSpeechRecognition recogniser(ModuleSpeechRecognition::Sphinx_v07);
  recogniser.SetDataDir("sr");
  recogniser.SetAcousticModel("/no-such-model");
  recogniser.SetDictionary("/cmudict-en-us.dict");
  recogniser.SetLanguageModel("/commands.jsgf");
  EXPECT_EQ(ravelintest::ErrorBoxOf([&] { recogniser.Initialize(); }),
            "ERROR M0015: cannot initialize Sphinx: internal error\n");

  auto initialised = Recogniser("/commands.jsgf");
  // Capturing starts after the helper's own Initialize, so only the output of the repeated call is
  // examined. That call reports an error, yet a decoder is present afterwards.
  testing::internal::CaptureStdout();
  initialised->Initialize();
  const std::string out = testing::internal::GetCapturedStdout();
  EXPECT_NE(out.find("Error 014: cannot initialize Sphinx: already initialized\n"),
            std::string::npos);
  EXPECT_TRUE(initialised->HasDecoder());
}

// The buffer holds duration x rate samples and is reallocated only when that changes.
TEST(SpeechRecognitionBuffer, FollowsRateAndDurationAndKeepsItsStorageWhenUnchanged) {
  ModuleSpeechRecognition recogniser(ModuleSpeechRecognition::Sphinx_v08);
  // The defaults amount to one second at 16000 samples per second; halving the rate gives 8000,
  // and 0.25 seconds at that rate gives 2000.
  EXPECT_EQ(recogniser.GetBufferSize(), 16000u);
  recogniser.SetSamplesPerSecond(8000);
  EXPECT_EQ(recogniser.GetBufferSize(), 8000u);
  // The address is taken after the rate change, so an equal address after setting the same rate
  // again shows that the storage was kept.
  const std::int16_t* storage = recogniser.GetBufferData();
  recogniser.SetSamplesPerSecond(8000);
  EXPECT_EQ(recogniser.GetBufferData(), storage);
  recogniser.SetMaximumRecordingDuration(0.25);
  EXPECT_EQ(recogniser.GetBufferSize(), 2000u);
  recogniser.SetMaximumRecordingDuration(0.0);
  EXPECT_EQ(recogniser.GetBufferSize(), 0u);
  EXPECT_EQ(recogniser.GetSubTypeStr(), "Sphinx_v0.8");
  EXPECT_EQ(recogniser.AsSpeechRecognitionModule(), &recogniser);
  EXPECT_EQ(recogniser.AsSpeechSynthesisModule(), nullptr);
  // Owns a decoder, devices and threads: no copies.
  static_assert(!std::is_copy_constructible<ModuleSpeechRecognition>::value, "");
}

TEST(SphinxModelPaths, OlderModelNamesFindDebiansFilesAndExistingPathsStay) {
  struct Case {
    std::string configured;
    std::string resolved;
  } cases[] = {
      {"x/hub4opensrc.cd_continuous_8gau", Ravelix::SphinxModelPaths::AcousticModel()},
      {"x/language_model.arpaformat.DMP", Ravelix::SphinxModelPaths::LanguageModel()},
      {"x/cmudict.0.7a", Ravelix::SphinxModelPaths::Dictionary()},
      {"x/other.dict", "x/other.dict"},
      {"/usr/share/pocketsphinx/model/en-us/en-us", "/usr/share/pocketsphinx/model/en-us/en-us"},
  };
  // The first three expectations come from SphinxModelPaths itself, so they pin which model file
  // each older name selects, whatever its location. "x/other.dict" shows that an unknown name
  // passes through unchanged.
  for (const Case& c : cases)
    EXPECT_EQ(Ravelix::SphinxModelPaths::Resolve(c.configured), c.resolved);
}
