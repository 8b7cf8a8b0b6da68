// The sentence list: parsing, speeds computed after the signs are made known, malformed lists,
// and writing a list from sentence files.
#include <gtest/gtest.h>

#include "DataBaseManager.h"
#include "KIVENException.h"
#include "SAL.h"
#include "core/PelmoException.h"
#include "support/KIVENTestSupport.h"

namespace {

using KIVEN::SAL;
using kiven_test::writeFile;

// A catalogue of three signs of 0.5, 1 and 1.5 seconds, and sentence files using them:
// "one.xml" (signs 1 and 3: 2 s), "two and more.xml" (sign 2: 1 s), "three.xml" (1, 2: 1.5 s).
class SentenceListTest : public ::testing::Test {
 protected:
  SentenceListTest() {
    // Lengths are keyed by the animation name, which is the catalogue file's name without its "-s"
    // ending. The files themselves can be empty because the recording store does not read them.
    store.lengths = {{"00001-A", 0.5f}, {"00002-B", 1.0f}, {"00003-C", 1.5f}};
    for (const char* name : {"00001-A-s", "00002-B-s", "00003-C-s"})
      writeFile(std::string("media_objects/animations_catalog/KIVEN/") + name, "");
    // The scan needs the files on disk. It does not make the signs known yet; that is left to the
    // preparer.
    catalogue.scanCatalogue();
    // Sentence durations are taken from the current catalogue, so each test has to install its
    // own.
    KIVEN::DataBaseManager::setCurrent(&catalogue);
    writeSentence("one.xml", {1, 3});
    writeSentence("two and more.xml", {2});
    writeSentence("three.xml", {1, 2});
  }
  static void writeSentence(const std::string& file, const std::vector<int>& ids) {
    std::string text = "<ORVELT><newSentence>";
    for (int id : ids) text += "<newLemma lemma=\"L\" idKivenSign=\"" + std::to_string(id) + "\"/>";
    writeFile(file, text + "</newSentence></ORVELT>");
  }
  // The returned callback loads the signs a sentence uses, and must run before the speed is worked
  // out from their lengths. The set merges repeated ids. It captures the fixture, so it must not
  // be kept beyond the test.
  SAL::SignPreparer prepare() {
    return [this](const KIVEN::ORVELT& sentence) {
      std::set<int> ids;
      for (const auto& sign : sentence.signs) ids.insert(sign.id);
      catalogue.loadSigns(ids);
    };
  }

  // With false, media_objects is not linked to the shared runtime data, so the sign files above
  // land in the test's own folder. Members are destroyed in reverse order: the catalogue goes
  // before the store it refers to, and the folder goes last.
  kiven_test::PlayerWorkDir dir{false};
  kiven_test::RecordingStore store;
  KIVEN::DataBaseManager catalogue{store};
};

TEST_F(SentenceListTest, EntriesGetTheSpeedThatFitsTheirSlot) {
  // Comment lines, blank lines and lines of mere whitespace are skipped, and a leading space or a
  // carriage return at the end does no harm. The file name is the rest of the line after two
  // fields, so it may contain spaces.
  writeFile("list.sal",
            "# a comment\n\n  \t\r\n 0 2.5 one.xml\r\n"
            "3 2 two and more.xml\n3 9 three.xml\n4.5 0 three.xml\n");
  SAL list;
  list.load("list.sal", prepare());
  ASSERT_EQ(list.sentences.size(), 3u);
  // Speed is natural duration over slot: signs 1 and 3 last 0.5 + 1.5 = 2 s, and the slot is 2.5
  // s, which gives 0.8.
  EXPECT_FLOAT_EQ(list.sentences.at(0.0f).speed, 2.0f / 2.5f);  // signs unknown before the load
  EXPECT_EQ(list.sentences.at(0.0f).signs.size(), 2u);
  // One second of signing in a slot of 2 s gives 0.5. Had the second entry at 3 won, the speed
  // would be 1.5 / 9.
  EXPECT_FLOAT_EQ(list.sentences.at(3.0f).speed, 0.5f);  // the first entry at 3 stays
  EXPECT_EQ(list.sentences.at(3.0f).signs[0].id, 2);
  EXPECT_FLOAT_EQ(list.sentences.at(4.5f).speed, 1.0f);  // a requested 0: natural speed
}

TEST_F(SentenceListTest, ALoadReplacesTheListAndSingleEntriesPlayAtNaturalSpeed) {
  SAL list;
  list.loadSingleSentence("one.xml");
  ASSERT_EQ(list.sentences.size(), 1u);
  EXPECT_EQ(list.sentences.begin()->first, 0.0f);
  EXPECT_EQ(list.sentences.begin()->second.speed, 1.0f);
  list.loadSingleSign(3);
  // The size is still 1 because the sentence loaded before has been dropped, not joined by the
  // sign.
  ASSERT_EQ(list.sentences.size(), 1u);
  EXPECT_EQ(list.sentences.begin()->second.signs[0].id, 3);
}

TEST_F(SentenceListTest, MalformedListsGiveTheirMessages) {
  // Messages are compared as prefixes, since the one for missing.xml goes on with a line number.
  // In "0  one.xml" the two spaces enclose an empty second field, so the failure is one of number
  // parsing, not of line format.
  const struct {
    const char* line;
    std::string message;
  } cases[] = {
      {"0", "Invalid line format in SAL file 'bad.sal': '0'"},
      {"0 2.5", "Invalid line format in SAL file 'bad.sal': '0 2.5'"},
      {"x 1 one.xml", "Exception parsing string 'x'"},
      {"0  one.xml", "Exception parsing string ''"},
      {"0 1 missing.xml", "Exception loading 'missing.xml' at line"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    writeFile("bad.sal", std::string("0 1 one.xml\n") + c.line + "\n");
    const std::string message = kiven_test::reasonOf([&] { SAL().load("bad.sal", prepare()); });
    EXPECT_EQ(message.substr(0, c.message.size()), c.message);
  }
  try {
    SAL().load("absent.sal");
    FAIL() << "a missing list must not load as an empty one";
  } catch (const KIVEN::KIVENException& e) {
    EXPECT_EQ(e.getReason(), "Cannot open SAL file 'absent.sal'");
  }
}

TEST_F(SentenceListTest, GeneratedListsPlaceSentencesOneAfterAnother) {
  writeFile("input.txt", "# sentences\none.xml\n\n  three.xml  \n");
  SAL::generate("input.txt", "out.sal", 0.5f, prepare());
  // The second start is the first start plus its duration and the pause: 0 + 2 + 0.5 = 2.5. Each
  // slot equals the natural duration, so loading the list gives speed 1.
  EXPECT_EQ(vantor::test::ReadFile("out.sal"),
            "# SAL file automatically generated from 'input.txt'\n"
            "# pause duration (secs) = 0.5\n"
            "0 2 one.xml\n"
            "2.5 1.5 three.xml\n");
  SAL list;
  // No preparer is passed: generate has already loaded the signs into the current catalogue.
  list.load("out.sal");
  EXPECT_FLOAT_EQ(list.sentences.at(2.5f).speed, 1.0f);

  writeFile("input.txt", "one.xml\nmissing.xml\nthree.xml\n");
  EXPECT_THROW(SAL::generate("input.txt", "out.sal", 0.5f, prepare()), KIVEN::KIVENException);
  // The list is written as the input is read, so a failure keeps the entries before it and loses
  // those after it.
  EXPECT_EQ(vantor::test::ReadFile("out.sal"),
            "# SAL file automatically generated from 'input.txt'\n"
            "# pause duration (secs) = 0.5\n"
            "0 2 one.xml\n");
}

}  // namespace
