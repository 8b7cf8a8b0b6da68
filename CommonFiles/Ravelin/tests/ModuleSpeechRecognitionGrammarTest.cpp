#include "ModuleSpeechRecognitionGrammar.h"

#include <gtest/gtest.h>

#include <set>
#include <string>

#include "TestSupport.h"
#include "support/RavelinTestSupport.h"

using Ravelix::ModuleSpeechRecognitionGrammar;

TEST(SpeechRecognitionGrammar, KeepsPhrasesAsGivenAndTheirWordsOnceInUpperCase) {
  ModuleSpeechRecognitionGrammar grammar;
  grammar.AddPhrase("open the door");
  EXPECT_EQ(grammar.GetWords(), (std::set<std::string>{"DOOR", "OPEN", "THE"}));
  grammar.AddPhrase("the End");
  grammar.AddPhrase("two  blanks");
  EXPECT_EQ(grammar.GetNumPhrases(), 3u);
  EXPECT_EQ(grammar.GetPhrase(0), "open the door");
  EXPECT_EQ(grammar.GetPhrase(1), "the End");
  EXPECT_EQ(grammar.GetWords(),
            (std::set<std::string>{"BLANKS", "DOOR", "END", "OPEN", "THE", "TWO"}));
  const ModuleSpeechRecognitionGrammar copy = grammar;
  EXPECT_EQ(copy.GetPhrase(2), "two  blanks");
  EXPECT_EQ(copy.GetWords(), grammar.GetWords());
}

// The dictionary holds every pronunciation of each word (Debian's dictionary stands in for the
// older one, which is not there); a word without pronunciation, or a file that cannot be
// written, is reported instead of passing as success.
TEST(SpeechRecognitionGrammar, SavesThePronunciationsAndReportsWhatIsMissing) {
  vantor::test::ScopedWorkDir dir;
  ModuleSpeechRecognitionGrammar grammar;
  grammar.AddPhrase("read the door");
  ASSERT_TRUE(grammar.SaveDictionary("commands.dict"));
  const std::string dictionary = ravelintest::ReadFile("commands.dict");
  EXPECT_EQ(dictionary,
            "DOOR D AO R\n"
            "READ R EH D\n"
            "READ(2) R IY D\n"
            "THE DH AH\n"
            "THE(2) DH IY\n");

  grammar.AddPhrase("open xyzzyq");
  EXPECT_FALSE(grammar.SaveDictionary("partial.dict"));
  const std::string partial = ravelintest::ReadFile("partial.dict");
  EXPECT_NE(partial.find("OPEN OW P AH N\n"), std::string::npos);
  EXPECT_EQ(partial.find("XYZZYQ"), std::string::npos);

  EXPECT_FALSE(grammar.SaveDictionary("no-such-folder/commands.dict"));
}
