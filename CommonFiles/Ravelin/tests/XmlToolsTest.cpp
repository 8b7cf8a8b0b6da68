#include "XmlTools.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <limits>
#include <sstream>
#include <string>
#include <system_error>

#include <sys/wait.h>

#include <xercesc/dom/DOM.hpp>
#include <xercesc/parsers/XercesDOMParser.hpp>
#include <xercesc/util/PlatformUtils.hpp>

#include "ChildProcess.h"
#include "support/RavelinTestSupport.h"

XERCES_CPP_NAMESPACE_USE

namespace {

// Parses an XML text written to a file named after the running test.
class XmlToolsDom : public testing::Test {
 protected:
  void SetUp() override {
    XMLPlatformUtils::Initialize();
    m_parser = new XercesDOMParser;
  }
  void TearDown() override {
    delete m_parser;
    XMLPlatformUtils::Terminate();
  }
  DOMElement* Parse(const std::string& xml, unsigned siblingSteps = 0) {
    const std::string path =
        std::string(testing::UnitTest::GetInstance()->current_test_info()->name()) + ".xml";
    ravelintest::WriteFile(path, xml);
    return XmlTools::GetXmlFileRootElement(*m_parser, path, siblingSteps);
  }
  XercesDOMParser* m_parser = nullptr;
};

}  // namespace

TEST_F(XmlToolsDom, SubElementsCountOnlyElementsOfTheExactName) {
  DOMElement* root = Parse(
      "<root><item n='0'/><!-- note --><Item n='x'/>text<item n='1'/><other/>"
      "<item n='2'/></root>");
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(XmlTools::GetNodeName(root), "root");
  EXPECT_EQ(XmlTools::GetNumSubElements(root, "item"), 3u);
  EXPECT_EQ(XmlTools::GetElementAttribute(XmlTools::GetSubElement(root, "item", 2), "n"), "2");
  EXPECT_EQ(XmlTools::GetSubElement(root, "item", 3), nullptr);
  EXPECT_EQ(XmlTools::GetNumSubElements(nullptr, "item"), 0u);
  EXPECT_EQ(XmlTools::GetSubElement(nullptr, "item", 0), nullptr);
}

TEST_F(XmlToolsDom, ValuesAndAttributesAreUntrimmedUtf8AndEmptyWhenMissing) {
  const std::string longText(3000, 'x');
  DOMElement* root = Parse(
      "<root b='2' a=' 1 '><word> blank </word><empty/><nested><inner/>tail</nested>"
      "<umlaut>Gr\xC3\xBC\xC3\x9F"
      "e \xE2\x82\xAC</umlaut><long>" +
      longText + "</long></root>");
  ASSERT_NE(root, nullptr);
  EXPECT_EQ(XmlTools::GetElementValue(XmlTools::GetSubElement(root, "word", 0)), " blank ");
  EXPECT_EQ(XmlTools::GetElementValue(XmlTools::GetSubElement(root, "empty", 0)), "");
  EXPECT_EQ(XmlTools::GetElementValue(XmlTools::GetSubElement(root, "nested", 0)), "");
  EXPECT_EQ(XmlTools::GetElementValue(XmlTools::GetSubElement(root, "umlaut", 0)),
            "Gr\xC3\xBC\xC3\x9F"
            "e \xE2\x82\xAC");
  EXPECT_EQ(XmlTools::GetElementValue(XmlTools::GetSubElement(root, "long", 0)), longText);
  EXPECT_EQ(XmlTools::GetElementValue(nullptr), "");
  EXPECT_EQ(XmlTools::GetElementAttribute(root, "a"), " 1 ");
  EXPECT_EQ(XmlTools::GetElementAttribute(root, "missing"), "");
  EXPECT_EQ(XmlTools::GetElementAttribute(nullptr, "a"), "");
  const std::vector<std::string> names = XmlTools::GetAttributesList(root);
  EXPECT_EQ(names.size(), 2u);
  EXPECT_NE(std::find(names.begin(), names.end(), "a"), names.end());
  EXPECT_NE(std::find(names.begin(), names.end(), "b"), names.end());
}

TEST_F(XmlToolsDom, RootIsNullForMissingOrMalformedFilesAndSiblingStepsPastTheEnd) {
  EXPECT_EQ(XmlTools::GetXmlFileRootElement(*m_parser, "no/such/file.xml", 0), nullptr);
  EXPECT_EQ(Parse("<root><module><type>Symbolic</type></module>"), nullptr);
  EXPECT_EQ(Parse("not xml at all"), nullptr);
  EXPECT_NE(Parse("<root/>"), nullptr);
  EXPECT_EQ(Parse("<root/><!-- after -->", 1), nullptr);  // a comment, not an element
  EXPECT_EQ(Parse("<root/>", 3), nullptr);
}

// A file must neither pull in another file nor expand entities without bound (a nested-entity
// file of a few hundred bytes expands to a million characters); the parser's own settings come
// back afterwards, and a document that uses a few entities still loads.
TEST_F(XmlToolsDom, EntitiesAreNeitherLoadedFromOutsideNorExpandedWithoutBound) {
  ravelintest::WriteFile("secret.txt", "secret");
  std::string flood = "<?xml version=\"1.0\"?><!DOCTYPE r [<!ENTITY a \"aaaaaaaaaa\">";
  for (char level = 'b'; level <= 'g'; ++level) {
    flood += std::string("<!ENTITY ") + level + " \"";
    for (int i = 0; i < 10; ++i) flood += std::string("&") + static_cast<char>(level - 1) + ";";
    flood += "\">";
  }
  flood += "]><r>&g;</r>";
  const char* const external =
      "<?xml version=\"1.0\"?><!DOCTYPE r [<!ENTITY x SYSTEM \"secret.txt\">]><r>&x;</r>";
  for (const std::string& xml : {flood, std::string(external)}) {
    EXPECT_EQ(Parse(xml), nullptr) << xml;
    EXPECT_EQ(m_parser->getSecurityManager(), nullptr);
    EXPECT_EQ(m_parser->getErrorHandler(), nullptr);
    EXPECT_FALSE(m_parser->getDisableDefaultEntityResolution());
  }
  EXPECT_NE(Parse("<?xml version=\"1.0\"?><!DOCTYPE r [<!ENTITY f \"fish\">]><r a=\"&f;\">&f;</r>"),
            nullptr);
}

TEST_F(XmlToolsDom, PathPatternsWalkChildrenByNameAndAttribute) {
  DOMElement* root = Parse(
      "<uiModel>"
      "<a><b kind='y'><c v='from-y'/></b><b kind='x'><c v='from-x'/><c v='second'/></b>"
      "<b kind='z'><c v='from-z'/></b></a>"
      "<a><c v='second-a'/></a>"
      "<c v='top'/>"
      "</uiModel>");
  ASSERT_NE(root, nullptr);
  struct Case {
    const char* pattern;
    const char* value;
  };
  const Case cases[] = {
      {"a/b?kind=x/c?v", "from-x"},  // matching attribute
      {"a/b?kind=q/c?v", "from-z"},  // no match: the last child of that name
      {"a/none?kind=x/c?v", ""},     // no child of that name: stays on a, which has no c
      {"none?kind=x/c?v", "top"},    // stays on the root, whose first c is "top"
      {"a/b?v", ""},                 // b has no attribute v
      {"c?v", "top"},                // a single final segment
      {"a/b?kind", "y"},             // the first b
      {"missing/c?v", ""},           // a bare name that is not there
      {"a/b", ""},                   // no final attribute segment
      {"", ""},                      // empty pattern
      {"a/b?kind=x/c?v=1", ""},      // ends on a selection, not an attribute
  };
  for (const Case& c : cases)
    EXPECT_EQ(XmlTools::GetValueFromPattern(root, c.pattern), c.value) << c.pattern;
}

TEST(RavelinXmlTools, SplitPatternKeepsEmptyPieces) {
  struct Case {
    const char* text;
    const char* separator;
    std::vector<std::string> pieces;
  };
  const Case cases[] = {
      {"1,2,3", ",", {"1", "2", "3"}},
      {"1,,3", ",", {"1", "", "3"}},
      {"1,2,", ",", {"1", "2", ""}},
      {",", ",", {"", ""}},
      {"", ",", {""}},
      {"whole", ",", {"whole"}},
      {"a::b::", "::", {"a", "b", ""}},
      {"a,b", "", {"a,b"}},
  };
  for (const Case& c : cases)
    EXPECT_EQ(XmlTools::SplitPattern(c.text, c.separator), c.pieces) << c.text;
}

TEST(RavelinXmlTools, TuplesFillAtMostTheCallersValuesAndWarnOnMismatch) {
  const double kUntouched = -7.0;
  struct Case {
    const char* text;
    std::vector<double> expected;  // three slots, then a guard slot that must stay untouched
    bool warns;
  };
  const Case cases[] = {
      {"1.5,-2,3e2", {1.5, -2.0, 300.0, kUntouched}, false},
      {"1,,abc", {1.0, 0.0, 0.0, kUntouched}, false},
      {" 4 , 5 ,6x", {4.0, 5.0, 6.0, kUntouched}, false},
      {"1,2,3,4,5", {1.0, 2.0, 3.0, kUntouched}, true},
      {"1,2", {1.0, 2.0, kUntouched, kUntouched}, true},
  };
  for (const Case& c : cases) {
    ravelintest::BoxRecorder recorder;
    double values[4] = {kUntouched, kUntouched, kUntouched, kUntouched};
    XmlTools::ParseTupleOfDoubles(c.text, 3, values);
    EXPECT_EQ(std::vector<double>(values, values + 4), c.expected) << c.text;
    ASSERT_EQ(recorder.boxes.size(), c.warns ? 1u : 0u) << c.text;
    if (c.warns) {
      EXPECT_EQ(recorder.boxes[0].text, "WARNING M0415: string: \"" + std::string(c.text) +
                                            "\" does not have 3 elements!\n");
    }
  }
}

namespace {

// Sets the process's numeric locale to one whose decimal mark is a comma, built for the test with
// localedef in a private temporary folder (the system may have none installed; the character map
// that localedef reads comes with the package "locales", which scripts/install-deps.sh installs).
// The earlier locale comes back after, and the folder is removed.
class CommaLocale {
 public:
  CommaLocale() : m_saved(std::setlocale(LC_NUMERIC, nullptr)) {
    std::string folder = (std::filesystem::temp_directory_path() / "comma-locale-XXXXXX").string();
    if (mkdtemp(folder.data()) == nullptr) {
      m_failure = "no temporary folder";
      return;
    }
    m_dir = folder;
    ravelintest::WriteFile((m_dir / "comma.src").string(),
                           "LC_NUMERIC\ndecimal_point \",\"\nthousands_sep \".\"\n"
                           "grouping 3;3\nEND LC_NUMERIC\n");
    const std::filesystem::path said = m_dir / "localedef.txt";
    if (!runLocaledef(said.string())) {
      m_failure = "localedef could not be run";
      return;
    }
    const char* locpath = std::getenv("LOCPATH");
    if (locpath) m_savedLocpath = locpath;
    m_hadLocpath = locpath != nullptr;
    setenv("LOCPATH", m_dir.c_str(), 1);
    m_active = std::setlocale(LC_NUMERIC, "comma") != nullptr;
    if (!m_active) m_failure = "localedef said: " + ravelintest::ReadFile(said.string());
  }
  ~CommaLocale() {
    std::setlocale(LC_NUMERIC, m_saved.c_str());
    if (m_hadLocpath)
      setenv("LOCPATH", m_savedLocpath.c_str(), 1);
    else
      unsetenv("LOCPATH");
    std::error_code ignored;
    if (!m_dir.empty()) std::filesystem::remove_all(m_dir, ignored);
  }
  bool active() const { return m_active; }
  // Why the locale could not be made.
  const std::string& failure() const { return m_failure; }

 private:
  // Compiles comma.src into the locale "comma" of the folder, what localedef says going to the
  // file; false when it could not be started.
  bool runLocaledef(const std::string& said) const {
    std::string source = (m_dir / "comma.src").string();
    std::string output = (m_dir / "comma").string();
    std::string program = "/usr/bin/localedef", force = "-c", input = "-i", charmapFlag = "-f",
                charmap = "ANSI_X3.4-1968";
    char* const argv[] = {program.data(),     force.data(),   input.data(),  source.data(),
                          charmapFlag.data(), charmap.data(), output.data(), nullptr};
    const pid_t child = vantor::test::SpawnWithErrorsTo(argv, said, true);
    int status = 0;
    return child > 0 && waitpid(child, &status, 0) == child;
  }

  std::string m_saved;
  std::string m_savedLocpath;
  bool m_hadLocpath = false;
  bool m_active = false;
  std::filesystem::path m_dir;
  std::string m_failure;
};

// The values of a number text as the C library reads the start of a text with "%lf".
struct NumberCase {
  const char* text;
  double value;
};
const NumberCase kNumbers[] = {
    {"  2.25 trailing", 2.25},
    {"-1e-3", -0.001},
    {"\t\n 7", 7.0},
    {"12em", 12.0},
    {"1e", 1.0},
    {"1e+", 1.0},
    {"+.5", 0.5},
    {"0x10", 16.0},
    {"-0x1.8p1z", -3.0},
    {"inf", HUGE_VAL},
    {"-Infinity", -HUGE_VAL},
    {"1e999", HUGE_VAL},
    {"-1e999", -HUGE_VAL},
    {"1e-999", 0.0},
    {"1,5", 1.0},
    {"", 0.0},
    {"   ", 0.0},
    {"abc", 0.0},
    {".", 0.0},
    {"-", 0.0},
    {"0x", 0.0},
};

void ExpectNumbersAsTheCLibraryReadsThem(const char* where) {
  for (const NumberCase& c : kNumbers) {
    EXPECT_EQ(XmlTools::ParseDoubleParameter(c.text), c.value) << where << ": " << c.text;
    double values[2] = {-7.0, -7.0};
    ravelintest::BoxRecorder recorder;
    XmlTools::ParseTupleOfDoubles(std::string("4,") + c.text, 2, values);
    EXPECT_EQ(values[1], c.value) << where << ": tuple piece " << c.text;
  }
  for (const char* nan : {"nan", "-NAN", "nan(12)x"}) {
    EXPECT_TRUE(std::isnan(XmlTools::ParseDoubleParameter(nan))) << where << ": " << nan;
    double values[1] = {0.0};
    XmlTools::ParseTupleOfDoubles(nan, 1, values);
    EXPECT_TRUE(std::isnan(values[0])) << where << ": tuple piece " << nan;
  }
}

}  // namespace

TEST(RavelinXmlTools, NumbersReadTheLongestLeadingNumberWhateverTheLocale) {
  ExpectNumbersAsTheCLibraryReadsThem("C locale");
  CommaLocale comma;
  ASSERT_TRUE(comma.active()) << "no locale with a decimal comma could be made (" << comma.failure()
                              << "); scripts/install-deps.sh installs "
                              << "the package locales, whose character maps localedef reads";
  ASSERT_EQ(std::strtod("1,5", nullptr), 1.5);  // the process now reads a comma as the mark
  ExpectNumbersAsTheCLibraryReadsThem("decimal-comma locale");
}

TEST(RavelinXmlTools, NumbersCaseAndTabs) {
  EXPECT_EQ(XmlTools::ParseIntParameter(" 42px"), 42);
  EXPECT_EQ(XmlTools::ParseIntParameter("-17"), -17);
  EXPECT_EQ(XmlTools::ParseIntParameter("x1"), 0);
  EXPECT_EQ(XmlTools::ParseIntParameter("99999999999"), std::numeric_limits<int>::max());
  EXPECT_EQ(XmlTools::ConvertToLowercase("MiXeD 1-Z\xC3\x9C"), "mixed 1-z\xC3\x9C");
  EXPECT_EQ(XmlTools::ConvertToUppercase("MiXeD 1-z"), "MIXED 1-Z");
  EXPECT_EQ(XmlTools::AddTabs(0), "");
  EXPECT_EQ(XmlTools::AddTabs(3), "\t\t\t");
}

TEST(RavelinXmlTools, IniSectionsKeysAndValuesAreKeptAsWritten) {
  std::istringstream in(
      "loose=1\n"
      "[General]\n"
      "xSquare=10\n"
      "\n"
      "[Windows]\n"
      "HotKeyKey=m\n"
      "formula=a=b\n"
      " spaced = v \n"
      ";comment\n"
      "flag\n"
      "HotKeyKey=n\n"
      "[General]\n"
      "ySquare=20");
  in.seekg(0, std::ios::end);  // reading starts from the beginning whatever the position
  const XmlTools::IniValues ini = XmlTools::ReadIniValues(in);
  const XmlTools::IniValues expected = {
      {"", {{"loose", "1"}}},
      {"[General]", {{"ySquare", "20"}}},  // a repeated header starts its section afresh
      {"[Windows]",
       {{"HotKeyKey", "n"},
        {"formula", "a=b"},
        {" spaced ", " v "},
        {";comment", ""},
        {"flag", ""}}},
  };
  EXPECT_EQ(ini, expected);
}

TEST(RavelinXmlTools, IniReadingEndsOnFailedStreamsAndKeepsLongLines) {
  std::ifstream closed;  // never opened: every read fails
  EXPECT_TRUE(XmlTools::ReadIniValues(closed).empty());

  const std::string longValue(5000, 'v');
  std::istringstream in("[S]\nkey=" + longValue + "\nnext=1\n");
  in.setstate(std::ios::failbit);
  const XmlTools::IniValues ini = XmlTools::ReadIniValues(in);
  ASSERT_EQ(ini.count("[S]"), 1u);
  EXPECT_EQ(ini.at("[S]").at("key"), longValue);
  EXPECT_EQ(ini.at("[S]").at("next"), "1");
}
