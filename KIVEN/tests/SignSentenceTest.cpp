// The sign-sentence reader: lemmas and their fields, the non-manual texts, malformed files and
// the natural duration.
#include <gtest/gtest.h>

#include "DataBaseManager.h"
#include "KIVENException.h"
#include "ORVELT.h"
#include "core/PelmoException.h"
#include "support/KIVENTestSupport.h"

namespace KIVEN {
// Items compare by key and value (found by argument-dependent lookup).
bool operator==(const NonManualItem& a, const NonManualItem& b) {
  return a.key == b.key && a.value == b.value;
}
}  // namespace KIVEN

namespace {

using KIVEN::NonManualItem;
using KIVEN::ORVELT;
using KIVEN::SignEntry;
using kiven_test::writeFile;

// Wraps lemma elements in the smallest document the reader takes, so that a test spells out just
// the part it is about.
std::string sentenceFile(const std::string& lemmas) {
  return "<ORVELT><newSentence>" + lemmas + "</newSentence></ORVELT>";
}

class SignSentenceTest : public ::testing::Test {
 protected:
  // The fixed name s.xml is the one that the expected error messages quote. Exceptions from load
  // pass through to the caller.
  ORVELT read(const std::string& content) {
    writeFile("s.xml", content);
    ORVELT sentence;
    sentence.load("s.xml");
    return sentence;
  }
  kiven_test::PlayerWorkDir dir{false};
};

TEST_F(SignSentenceTest, LemmasAreReadWithTheirFields) {
  // The root may have any name and elements before newSentence are passed over. Ids are read as
  // leading numbers: "12a" gives 12 and " 7" gives 7, while "x12" has no number and its lemma is
  // skipped. An element counts as a lemma whatever its tag, as somethingElse shows.
  const ORVELT sentence = read(
      "<?xml version=\"1.0\"?>\n<anyRoot><other/><newSentence>"
      "<newLemma lemma=\"HELLO\" idKivenSign=\"12a\">"
      "<signSpatialLocation>\n 0.5 -1 0 \t</signSpatialLocation><handsNumber>2</handsNumber>"
      "<signSpeed>fast</signSpeed><head>hm:*nod single*</head><head>hm:shake single</head>"
      "<facial>eye brows:cont(raised);eye apert:bl;</facial><labial>mouth:mm</labial>"
      "</newLemma>"
      "<newLemma lemma=\"SKIPPED\" idKivenSign=\"x12\"/>"
      "<somethingElse lemma=\"ALSO\" idKivenSign=\" 7\"/>"
      "</newSentence></anyRoot>");
  ASSERT_EQ(sentence.signs.size(), 2u);
  const SignEntry& hello = sentence.signs[0];
  EXPECT_EQ(hello.id, 12);
  EXPECT_EQ(hello.lemma, "HELLO");
  EXPECT_EQ(hello.signSpeed, "fast");
  EXPECT_EQ(hello.handsNumber, 2);
  EXPECT_EQ(hello.spatialLocation.x, 0.5f);
  EXPECT_EQ(hello.spatialLocation.y, -1.0f);
  EXPECT_TRUE(hello.hasSpatialLocation());
  // Of the two head elements just the first contributes, so "hm:shake single" is absent. Head,
  // facial and labial items end up in one list in that order.
  EXPECT_EQ(
      hello.nonManuals,
      (std::vector<NonManualItem>{
          {"hm", "nod single"}, {"eye brows", "raised"}, {"eye apert", "bl"}, {"mouth", "mm"}}));
  const SignEntry& also = sentence.signs[1];
  EXPECT_EQ(also.id, 7);
  // One hand is the default when the element is absent; an empty handsNumber element is an error
  // instead.
  EXPECT_EQ(also.handsNumber, 1);
  EXPECT_FALSE(also.hasSpatialLocation());
  EXPECT_EQ(sentence.speed, 1.0f);
}

TEST_F(SignSentenceTest, ANonNumericIdSkipsTheLemmaWithAWarning) {
  testing::internal::CaptureStderr();
  // The second lemma has no name but a valid id, and is kept with an empty lemma. The id decides
  // whether an entry survives.
  const ORVELT sentence =
      read(sentenceFile("<newLemma lemma=\"A\" idKivenSign=\"x1\"/><newLemma idKivenSign=\"3\"/>"));
  EXPECT_EQ(testing::internal::GetCapturedStderr(),
            "WARNING!!! Exception converting ID 'x1' for lemma 'A': Exception parsing string "
            "'x1'\n");
  ASSERT_EQ(sentence.signs.size(), 1u);
  EXPECT_EQ(sentence.signs[0].id, 3);
  EXPECT_EQ(sentence.signs[0].lemma, "");
}

TEST(NonManualTexts, ItemsAreSplitAndStrippedOfTheirMarkers) {
  // Items are split at semicolons and then at their first colon, so "k:v:w" keeps "v:w" as its
  // value. Asterisks and the cont( ) wrapper are dropped, a plus sign becomes a space, and outer
  // spaces are trimmed. Empty pieces, as between the two semicolons of "a:b;;c : d ;", are
  // ignored.
  const struct {
    const char* text;
    std::vector<NonManualItem> items;
  } cases[] = {
      {"hm:*nod single*", {{"hm", "nod single"}}},
      {"eye brows:cont(raised)", {{"eye brows", "raised"}}},
      {"a:b;;c : d ;", {{"a", "b"}, {"c", "d"}}},
      {"mouth+x:ls/cu", {{"mouth x", "ls/cu"}}},
      {"k:v:w", {{"k", "v:w"}}},
      {"", {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(ORVELT::parseNonManuals(c.text), c.items);
  }
}

TEST_F(SignSentenceTest, MalformedFilesGiveTheirMessages) {
  const std::string lemma = "<newLemma lemma=\"L\" idKivenSign=\"1\">";
  // The separator rows show what the text looks like when the check is made. Markers have become
  // spaces, so "*mm*" is reported as " mm ", and the message has two spaces before it. A piece
  // holding a single space is not empty, so "a:b; ;c:d" fails where ";;" would pass. A missing id
  // stops the load, unlike an id that is not a number, which costs one lemma and a warning.
  const struct {
    const char* what;
    std::string content;
    std::string message;
  } cases[] = {
      {"not XML", "<ORVELT><newSentence>", "Exception loading 's.xml' at line "},
      {"empty", "", "Exception loading 's.xml' at line "},
      {"cut in a multi-byte character", "<ORVELT><newSentence a=\"1\" b\xe5",
       "Exception loading 's.xml' at line "},
      {"no id", sentenceFile("<newLemma lemma=\"L\"/>"),
       "Missing attribute 'idKivenSign' for lemma 'L' in file 's.xml'"},
      {"bad location",
       sentenceFile(lemma + "<signSpatialLocation>1 2</signSpatialLocation>"
                            "</newLemma>"),
       "Exception parsing signSpatialLocation string '1 2': "},
      {"bad hands", sentenceFile(lemma + "<handsNumber>two</handsNumber></newLemma>"),
       "Exception parsing string 'two'"},
      {"empty hands", sentenceFile(lemma + "<handsNumber/></newLemma>"),
       "Exception parsing string ''"},
      {"no colon", sentenceFile(lemma + "<facial>a:b; ;c:d</facial></newLemma>"),
       "No ':' separator in  "},
      {"no colon after markers", sentenceFile(lemma + "<labial>*mm*</labial></newLemma>"),
       "No ':' separator in  mm "},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // reasonOf returns an empty string when nothing is thrown, so a file that loads by mistake
    // fails the prefix check.
    const std::string message = kiven_test::reasonOf([&] { read(c.content); });
    EXPECT_EQ(message.substr(0, c.message.size()), c.message);
  }
}

TEST_F(SignSentenceTest, FilesThatCannotBeReadAreToldFromEmptyOnes) {
  writeFile("empty.xml", "");
  const struct {
    const char* what;
    std::string path;
    std::string description;
  } cases[] = {
      {"missing", "absent.xml", "Failed to open file"},
      {"a folder", ".", "Failed to open file"},
      // Opens, but every read fails (for any user).
      {"unreadable", "/proc/self/mem", "Failed to open file"},
      {"empty", "empty.xml", "Error document empty."},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    std::string reason;
    try {
      ORVELT().load(c.path);
    } catch (const KIVEN::KIVENException& e) {
      reason = e.getReason();
    }
    EXPECT_EQ(reason, "Exception loading '" + c.path + "' at line 0: " + c.description);
  }
}

TEST_F(SignSentenceTest, EightBitValuesReachTheSequencerByteForByte) {
  // A lone 0x96 is not valid UTF-8, hence the declared ISO-8859-1. The value has to come out as
  // that same single byte, not re-encoded as two, because the non-manual table matches
  // "\x96raised" byte for byte.
  const ORVELT sentence = read(
      "<?xml version=\"1.0\" encoding=\"ISO-8859-1\"?>\n" +
      sentenceFile("<newLemma lemma=\"L\" idKivenSign=\"1\"><facial>eye brows:\x96raised</facial>"
                   "</newLemma>"));
  ASSERT_EQ(sentence.signs.size(), 1u);
  EXPECT_EQ(sentence.signs[0].nonManuals,
            (std::vector<NonManualItem>{{"eye brows", "\x96raised"}}));
}

TEST_F(SignSentenceTest, DocumentsWithoutASentenceHoldNoSigns) {
  // A document without a sentence is valid and gives no signs, whereas a file with no content at
  // all is an error.
  EXPECT_TRUE(read("<ORVELT/>").signs.empty());
  EXPECT_TRUE(read("<ORVELT><newSentence/></ORVELT>").signs.empty());
}

TEST_F(SignSentenceTest, DurationAddsTheCatalogueLengthsOfKnownSigns) {
  kiven_test::RecordingStore store;
  store.lengths = {{"00001-A", 1.25f}, {"00002-B", 0.5f}};
  KIVEN::DataBaseManager catalogue(store);
  KIVEN::DataBaseManager::setCurrent(&catalogue);
  writeFile("media_objects/animations_catalog/KIVEN/00001-A-s", "");
  writeFile("media_objects/animations_catalog/KIVEN/00002-B-s", "");
  catalogue.scanCatalogue();
  // Scanning alone is not enough for a duration; the signs are loaded here first. Sign 5 has no
  // file and stays unknown.
  catalogue.loadSigns({1, 2});
  ORVELT sentence = read(sentenceFile(
      "<newLemma lemma=\"A\" idKivenSign=\"1\"/><newLemma lemma=\"B\" idKivenSign=\"2\"/>"
      "<newLemma lemma=\"A\" idKivenSign=\"1\"/><newLemma lemma=\"U\" idKivenSign=\"5\"/>"));
  testing::internal::CaptureStderr();
  // The sum is 1.25 + 0.5 + 1.25 = 3. A repeated sign counts again, and the unknown sign 5 adds
  // nothing but its error line.
  EXPECT_FLOAT_EQ(sentence.getDuration(), 3.0f);
  EXPECT_EQ(testing::internal::GetCapturedStderr(), "ERROR: duration not defined for sign '5-U'\n");
  // The four signs are replaced by one. Its handsNumber is 0, which sets it apart from a lemma
  // read from a file, where the default is 1.
  sentence.setSingleSign(2);
  ASSERT_EQ(sentence.signs.size(), 1u);
  EXPECT_EQ(sentence.signs[0].handsNumber, 0);
  EXPECT_FLOAT_EQ(sentence.getDuration(), 0.5f);
}

}  // namespace
