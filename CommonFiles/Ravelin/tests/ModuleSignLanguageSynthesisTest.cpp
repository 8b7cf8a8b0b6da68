// The sign-language module without a player: the annotated-phrases reader, the manager's set-up
// from a configuration, copies, and Play without a player. Playing with the player runs on an X
// display in the toolset dialog's display tests.
#include "ModuleSignLanguageSynthesis.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "ModuleManager.h"
#include "support/ProgramFiles.h"
#include "support/RavelinTestSupport.h"

using Ravelix::ModuleSignLanguageSynthesis;

namespace {

using Phrase = ModuleSignLanguageSynthesis::KivenPhrase;

// The number after "phrase #" in the name.
int numberOf(const Phrase* phrase) {
  const std::string& name = phrase->GetName();
  // Searching backwards from position 0 can match only at the very start, which makes this a
  // prefix test.
  EXPECT_EQ(name.rfind("phrase #", 0), 0u) << name;
  // The prefix is 8 characters long, so "phrase #12" leaves "12" and gives 12. A name without
  // digits there makes stoi throw, which fails the test.
  return std::stoi(name.substr(8));
}

// Gives each test a module whose data directory is a fresh folder holding one phrases file. Three
// of its four elements are annotations: one complete, one without a phrase and one without a file.
// The fourth has both attributes but another element name, so it must not be counted.
class SignModuleFixture : public ::testing::Test {
 protected:
  SignModuleFixture()
      : folder("sign-module"), module(ModuleSignLanguageSynthesis::KIVENPlayerDemo) {
    module.SetDataDir(folder.path());
    ravelintest::WriteFile(folder / "phrases.xml",
                           "<?xml version=\"1.0\"?>\n<anyRoot>\n"
                           "  <annotation phrase=\"Where is the water?\" file=\"s/where.xml\"/>\n"
                           "  <other phrase=\"not a phrase\" file=\"x.xml\"/>\n"
                           "  <annotation file=\"s/only-file.xml\"/>\n"
                           "  <annotation phrase=\"Only text\"/>\n"
                           "</anyRoot>\n");
  }
  ravelintest::TempFolder folder;
  ModuleSignLanguageSynthesis module;
};

TEST_F(SignModuleFixture, PhrasesComeInDocumentOrderWithNumbersAndFilesInTheDataDirectory) {
  EXPECT_EQ(module.GetSubTypeStr(), "KIVENPlayerDemo");
  EXPECT_EQ(module.GetType(), Ravelix::Module::SignLanguageSynthesis);
  EXPECT_EQ(module.AsSignLanguageSynthesisModule(), &module);
  module.LoadAnnotatedPhrases("phrases.xml");
  // A reference to the module's own list, not a copy, so the second load further down shows
  // through it as six entries.
  const std::vector<Phrase*>& phrases = module.GetAnnotatedPhrasesVector();
  ASSERT_EQ(phrases.size(), 3u);
  EXPECT_EQ(phrases[0]->GetPhrase(), "Where is the water?");
  EXPECT_EQ(phrases[0]->GetFile(), folder.path() + "/s/where.xml");
  // A missing attribute gives an empty text; the entry is still kept and numbered.
  EXPECT_EQ(phrases[1]->GetPhrase(), "");
  EXPECT_EQ(phrases[1]->GetFile(), folder.path() + "/s/only-file.xml");
  EXPECT_EQ(phrases[2]->GetPhrase(), "Only text");
  // The path is the data directory, a slash and the attribute, so without a file only the
  // directory and the slash remain.
  EXPECT_EQ(phrases[2]->GetFile(), folder.path() + "/");
  // Numbers are compared with each other, not with fixed values, because tests run earlier in the
  // same process have already used some.
  EXPECT_EQ(numberOf(phrases[1]), numberOf(phrases[0]) + 1);
  EXPECT_EQ(numberOf(phrases[2]), numberOf(phrases[0]) + 2);

  // A second module continues the process-wide numbering; loading twice appends with new numbers.
  ModuleSignLanguageSynthesis second(ModuleSignLanguageSynthesis::KIVENPlayerDemo);
  second.SetDataDir(folder.path());
  second.LoadAnnotatedPhrases("phrases.xml");
  EXPECT_EQ(numberOf(second.GetAnnotatedPhrasesVector()[0]), numberOf(phrases[2]) + 1);
  module.LoadAnnotatedPhrases("phrases.xml");
  ASSERT_EQ(phrases.size(), 6u);
  EXPECT_EQ(phrases[3]->GetPhrase(), "Where is the water?");
  // If the first load took 1 to 3, the second module took 4 to 6, so the reload must start above
  // 6.
  EXPECT_GT(numberOf(phrases[3]), numberOf(second.GetAnnotatedPhrasesVector()[2]));
}

TEST_F(SignModuleFixture, FilesWithoutPhrasesLeaveTheListAsItWas) {
  module.LoadAnnotatedPhrases("phrases.xml");
  ravelintest::WriteFile(folder / "none.xml", "<?xml version=\"1.0\"?><list><note/></list>");
  // The annotation is complete but its elements are never closed, so a reader that kept what it
  // met before the error would add a fourth phrase.
  ravelintest::WriteFile(folder / "broken.xml", "<list><annotation phrase=\"a\" file=\"b\">");
  for (const char* file : {"none.xml", "broken.xml", "missing.xml", ""}) {
    module.LoadAnnotatedPhrases(file);
    // Three each time: a failed load neither clears the earlier phrases nor adds to them.
    EXPECT_EQ(module.GetAnnotatedPhrasesVector().size(), 3u) << file;
  }
}

TEST_F(SignModuleFixture, WithoutAPlayerNothingPlaysAndTerminateReleasesThePhrases) {
  module.LoadAnnotatedPhrases("phrases.xml");
  EXPECT_FALSE(module.HasPlayer());
  EXPECT_FALSE(module.Play(module.GetAnnotatedPhrasesVector()[0]));
  EXPECT_FALSE(module.Play(std::string("no/such/sentence.xml")));
  // The cast selects the overload that takes a phrase; a null one is refused with false.
  EXPECT_FALSE(module.Play(static_cast<Phrase*>(nullptr)));
  module.Stop();  // no player: nothing happens
  EXPECT_FALSE(module.HasPlayer());

  // A copy has phrase records of its own: terminating the original leaves them intact.
  ModuleSignLanguageSynthesis copy(module);
  ASSERT_EQ(copy.GetAnnotatedPhrasesVector().size(), 3u);
  // Different addresses show that the records themselves were copied, not just the pointers to
  // them.
  EXPECT_NE(copy.GetAnnotatedPhrasesVector()[0], module.GetAnnotatedPhrasesVector()[0]);
  module.Terminate();
  EXPECT_TRUE(module.GetAnnotatedPhrasesVector().empty());
  // Read after the original has released its records, so a copy that shared them would be reading
  // freed memory here.
  EXPECT_EQ(copy.GetAnnotatedPhrasesVector()[0]->GetPhrase(), "Where is the water?");
  EXPECT_EQ(copy.GetAnnotatedPhrasesVector()[0]->GetFile(), folder.path() + "/s/where.xml");
  // Assignment replaces the three phrases the copy held with the now empty list of the terminated
  // module.
  copy = module;
  EXPECT_TRUE(copy.GetAnnotatedPhrasesVector().empty());
}

TEST_F(SignModuleFixture, TheManagerLoadsThePhrasesNamedByTheConfiguration) {
  ravelintest::EnsureQtApplication();
  ravelintest::WriteFile(
      folder / "toolset.xml",
      "<toolset>\n"
      "  <module name=\"Signs\"><type>SignLanguageSynthesis</type>\n"
      "    <subType>KIVENPlayerDemo</subType><dataDirectory>data</dataDirectory>\n"
      "    <annotationsFile>phrases.xml</annotationsFile></module>\n"
      "  <module name=\"Other\"><type>SignLanguageSynthesis</type>\n"
      "    <subType>SomethingElse</subType><dataDirectory>data</dataDirectory>\n"
      "  </module>\n"
      "</toolset>\n");
  std::filesystem::create_directories(folder / "data");
  // Must be in place before the manager is built, since its constructor already loads the phrases.
  // The relative "data" is taken from the folder of the configuration, as the expected path below
  // shows.
  std::filesystem::copy_file(folder / "phrases.xml", folder / "data/phrases.xml");
  // The manager lives in an inner block so that whatever it prints while being destroyed is still
  // captured.
  testing::internal::CaptureStdout();
  {
    Ravelix::ModuleManager manager(folder / "toolset.xml", folder / "toolset.log");
    ASSERT_EQ(manager.GetNumModules(), 1u);  // an unknown sub-type creates nothing
    ModuleSignLanguageSynthesis* signs = manager.GetSignLanguageSynthesisModule(0);
    ASSERT_NE(signs, nullptr);
    // An index past the last module gives null, and the entry with the unknown sub-type takes up
    // no index.
    EXPECT_EQ(manager.GetSignLanguageSynthesisModule(1), nullptr);
    ASSERT_EQ(signs->GetAnnotatedPhrasesVector().size(), 3u);
    EXPECT_EQ(signs->GetAnnotatedPhrasesVector()[0]->GetFile(),
              folder.path() + "/data/s/where.xml");
  }
  testing::internal::GetCapturedStdout();
}

}  // namespace
