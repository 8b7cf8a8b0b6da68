// Names as a hostile user gives them, through a folder of user models and --design-name: control
// characters, bytes that are not UTF-8, a backslash and a formula, with a FIFO and links that go
// round or lead to nothing among the user models. Every user runs under the name its file gives;
// both reports stay well-formed XML, the terminal shows every name as text, the table keeps
// formulas text, and each entry skipped is named.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <utility>
#include <vector>

#include "Foundation/SimXml.h"
#include "HostRun.h"
#include "TestSupport.h"
#include "cli/SafeTerminal.h"

namespace {

namespace fs = std::filesystem;
using vantor::test::ReadFile;
using vantor::test::RunHost;
using vantor::test::ScopedWorkDir;
using xercesc::DOMElement;
using xercesc::XercesDOMParser;

// The first byte of the text that a terminal would take as a command or that is not UTF-8: a
// control character but the line end and the tab, DEL, a C1 control, a character that turns the
// direction of the text; npos when there is none.
std::size_t FirstUnsafeByte(const std::string& text) {
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t length = SimXml::Utf8SequenceLength(text, at);
    const auto first = static_cast<unsigned char>(text[at]);
    if (length == 0 || (length == 1 && first < 0x20 && first != '\n' && first != '\t') ||
        first == 0x7F || (first == 0xC2 && static_cast<unsigned char>(text[at + 1]) < 0xA0))
      return at;
    for (const char* turn : {"\xD8\x9C", "\xE2\x80\x8E", "\xE2\x80\x8F", "\xE2\x80\xAA",
                             "\xE2\x80\xAB", "\xE2\x80\xAC", "\xE2\x80\xAD", "\xE2\x80\xAE",
                             "\xE2\x81\xA6", "\xE2\x81\xA7", "\xE2\x81\xA8", "\xE2\x81\xA9"})
      if (text.compare(at, length, turn) == 0) return at;
    at += length;
  }
  return std::string::npos;
}

TEST(HostileNames, TerminalTextEscapesWhatATerminalWouldObey) {
  const struct {
    std::string text;
    std::string shown;
  } cases[] = {
      {"UserModel6 - Default\n\ttask", "UserModel6 - Default\n\ttask"},
      {"red\x1B[31m", "red\\x1b[31m"},
      {"bell\x07 cr\r del\x7F", "bell\\x07 cr\\x0d del\\x7f"},
      {std::string("nul ") + '\0' + "!", "nul \\x00!"},
      {"caf\xC3\xA9 \xE2\x82\xAC", "caf\xC3\xA9 \xE2\x82\xAC"},
      {"Latin caf\xE9", "Latin caf\\xe9"},
      {"csi \xC2\x9B"
       "2J",
       "csi \\u009b2J"},
      {"cut \xE2\x82", "cut \\xe2\\x82"},
      {"Smith\\Jones", "Smith\\Jones"},
      // Characters that turn the direction of what follows: "exe.txt" shown as "txt.exe".
      {"right-to-left \xE2\x80\xAEtxt.exe", "right-to-left \\u202etxt.exe"},
      {"isolates \xE2\x81\xA6x\xE2\x81\xA9 marks \xE2\x80\x8E\xE2\x80\x8F\xD8\x9C",
       "isolates \\u2066x\\u2069 marks \\u200e\\u200f\\u061c"},
      {"embedding \xE2\x80\xAA\xE2\x80\xAB\xE2\x80\xAC\xE2\x80\xAD",
       "embedding \\u202a\\u202b\\u202c\\u202d"},
      {"not XML \xEF\xBF\xBE\xEF\xBF\xBF", "not XML \\ufffe\\uffff"},
      {"Hebrew \xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D", "Hebrew \xD7\xA9\xD7\x9C\xD7\x95\xD7\x9D"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(host::TerminalText(c.text), c.shown) << c.text;
    EXPECT_EQ(FirstUnsafeByte(host::TerminalText(c.text)), std::string::npos) << c.text;
    // Shown once, a text shows the same again.
    EXPECT_EQ(host::TerminalText(c.shown), c.shown) << c.text;
  }
}

TEST(HostileNames, ReachTheReportsWellFormedAndTheTerminalAsText) {
  ScopedWorkDir work;
  const fs::path folder = fs::path(work.Path()) / "people";
  fs::create_directories(folder);
  const fs::path model =
      fs::path(vantor::test::SourceDir()) / "Data" / "UserModels" / "UserModel6 - Default.usi";
  const std::vector<std::string> names = {"1 Bell\x07 and escape\x1B[2J", "2 Latin caf\xE9",
                                          "3 Smith\\Jones", "=4+cmd|' -C calc'!A0"};
  for (const std::string& name : names) fs::copy_file(model, folder / (name + ".usi"));
  ASSERT_EQ(mkfifo((folder / "fifo.usi").c_str(), 0600), 0);
  fs::create_symlink("loop.usi", folder / "loop.usi");
  fs::create_symlink("nothere.usi", folder / "gone.usi");
  const vantor::test::HostOutcome run = RunHost(
      "--batch Data/SceneModels/Kitchen.xml Data/Scenarios/LookAtObject.xml people "
      "--design-name \"$(printf 'Kitchen\\033[2J\\001')\" --report r.xml --design d.xml "
      "--csv t.csv --html p.html",
      work.Path(), work.Path());
  ASSERT_EQ(run.status, 0) << run.out << run.err;
  EXPECT_NE(run.out.find("Batch finished: 4 of 4 users succeeded"), std::string::npos) << run.out;
  // The terminal: every name as text, each entry skipped named.
  EXPECT_EQ(FirstUnsafeByte(run.out), std::string::npos) << run.out;
  EXPECT_EQ(FirstUnsafeByte(run.err), std::string::npos) << run.err;
  for (const char* shown :
       {"] 1 Bell\\x07 and escape\\x1b[2J: succeeded", "] 2 Latin caf\\xe9: succeeded",
        "] 3 Smith\\Jones: succeeded", "] =4+cmd|' -C calc'!A0: succeeded"})
    EXPECT_NE(run.out.find(shown), std::string::npos) << shown << "\n" << run.out;
  for (const char* skipped : {"skipped people/fifo.usi: a FIFO, not a user model file",
                              "skipped people/gone.usi: a symbolic link to nothing, not a",
                              "skipped people/loop.usi: a symbolic link that goes round, not a"})
    EXPECT_NE(run.err.find(skipped), std::string::npos) << skipped << "\n" << run.err;
  // Both reports are well-formed XML; each character XML cannot hold reads as U+FFFD.
  SimXml::InitializeXml();
  XercesDOMParser reportParser;
  EXPECT_NE(SimXml::GetXmlFileRootElement(reportParser, work.File("r.xml"), 0), nullptr);
  XercesDOMParser designParser;
  DOMElement* design = SimXml::GetXmlFileRootElement(designParser, work.File("d.xml"), 0);
  ASSERT_NE(design, nullptr) << ReadFile(work.File("d.xml"));
  EXPECT_EQ(SimXml::GetElementAttribute(design, "name"), "Kitchen\\x1b[2J\\x01");
  const std::string designText = ReadFile(work.File("d.xml"));
  for (const char* user : {"1 Bell\\x07 and escape\\x1b[2J", "2 Latin caf\\xe9", "3 Smith\\Jones"})
    EXPECT_NE(designText.find(std::string("VUM=\"") + user + "\""), std::string::npos) << user;
  // The table keeps the formula text.
  EXPECT_NE(ReadFile(work.File("t.csv")).find(",'=4+cmd|' -C calc'!A0,"), std::string::npos)
      << ReadFile(work.File("t.csv"));
}

// A sweep whose user's run ends (here at the wall-clock limit) notes that user, by the name and
// the path of its file, in each variant's design report; a name that XML must escape ("&", "<")
// still leaves every variant's report readable, so the sweep draws its curve.
TEST(HostileNames, AnEndedRunOfASweepKeepsTheVariantsReportsReadable) {
  ScopedWorkDir work;
  const fs::path folder = fs::path(work.Path()) / "people";
  fs::create_directories(folder);
  fs::copy_file(
      fs::path(vantor::test::SourceDir()) / "Data" / "UserModels" / "UserModel6 - Default.usi",
      folder / "Tom & Jerry <1>.usi");
  const vantor::test::HostOutcome run = RunHost(
      "--batch Data/SceneModels/Kitchen.xml Data/Scenarios/ReachHighShelf.xml people "
      "--vary wallShelf+jar@posAbs.z=2.0,1.8 --wall-limit 0.01 --report r.xml --design d.xml",
      work.Path(), work.Path());
  // A run that ended makes the status 1; the curve is drawn nonetheless.
  EXPECT_EQ(run.status, 1) << run.out << run.err;
  EXPECT_EQ(run.err.find("cannot be read"), std::string::npos) << run.err;
  EXPECT_NE(run.out.find("ReachHighShelf: 2.0: 0 of 1, 0.0 %"), std::string::npos) << run.out;
  SimXml::InitializeXml();
  for (const char* design : {"d-2.0.xml", "d-1.8.xml"}) {
    XercesDOMParser parser;
    EXPECT_NE(SimXml::GetXmlFileRootElement(parser, work.File(design), 0), nullptr) << design;
  }
}

// Where the text first holds a byte that is not part of a UTF-8 character; npos when nowhere.
std::size_t FirstNonUtf8Byte(const std::string& text) {
  for (std::size_t at = 0; at < text.size(); at += SimXml::Utf8SequenceLength(text, at))
    if (SimXml::Utf8SequenceLength(text, at) == 0) return at;
  return std::string::npos;
}

// User models whose file names are in Latin-1 ("Person é" and "Person è"): each keeps a name of
// its own, its bytes written "\xe9" and "\xe8" as the terminal shows them, in every output that
// names users (the page names none); every output is UTF-8 (the table reads with Python's csv
// module), and the design report reads back with both users. A file whose name is that escape
// itself is refused beside it, as two files of one name are.
TEST(HostileNames, NamesInAnotherEncodingStayDistinctAndEveryOutputIsUtf8) {
  ScopedWorkDir work;
  const fs::path folder = fs::path(work.Path()) / "people";
  fs::create_directories(folder);
  const fs::path model =
      fs::path(vantor::test::SourceDir()) / "Data" / "UserModels" / "UserModel6 - Default.usi";
  for (const char* name : {"Person \xE9.usi", "Person \xE8.usi"})
    fs::copy_file(model, folder / name);
  const vantor::test::HostOutcome run = RunHost(
      "--batch Data/SceneModels/Kitchen.xml Data/Scenarios/LookAtObject.xml people "
      "--report r.xml --design d.xml --csv t.csv --html p.html",
      work.Path(), work.Path());
  ASSERT_EQ(run.status, 0) << run.out << run.err;
  EXPECT_NE(run.out.find("Batch finished: 2 of 2 users succeeded"), std::string::npos) << run.out;
  const std::pair<std::string, std::string> outputs[] = {{"terminal", run.out},
                                                         {"r.xml", ReadFile(work.File("r.xml"))},
                                                         {"d.xml", ReadFile(work.File("d.xml"))},
                                                         {"t.csv", ReadFile(work.File("t.csv"))},
                                                         {"p.html", ReadFile(work.File("p.html"))}};
  for (const auto& output : outputs) {
    EXPECT_EQ(FirstNonUtf8Byte(output.second), std::string::npos) << output.first;
    // The page is drawn from aggregates and names no user.
    if (output.first == "p.html") continue;
    for (const char* name : {"Person \\xe9", "Person \\xe8"})
      EXPECT_NE(output.second.find(name), std::string::npos) << output.first << ": " << name;
  }
  const std::string table = ReadFile(work.File("t.csv"));
  EXPECT_NE(table.find(",Person \\xe9,succeeded,"), std::string::npos) << table;
  EXPECT_EQ(std::system(("cd '" + work.Path() +
                         "' && python3 -c \"import csv; list(csv.reader(open('t.csv', "
                         "encoding='utf-8', newline='')))\"")
                            .c_str()),
            0);
  fs::copy_file(work.File("d.xml"), work.File("d2.xml"));
  const vantor::test::HostOutcome compared =
      RunHost("--compare d.xml d2.xml --csv c.csv", work.Path(), work.Path());
  ASSERT_EQ(compared.status, 0) << compared.out << compared.err;
  for (const char* name : {",Person \\xe9,", ",Person \\xe8,"})
    EXPECT_NE(ReadFile(work.File("c.csv")).find(name), std::string::npos) << name;

  fs::copy_file(model, folder / "Person \\xe9.usi");
  const vantor::test::HostOutcome clash =
      RunHost("--batch Data/SceneModels/Kitchen.xml Data/Scenarios/LookAtObject.xml people",
              work.Path(), work.Path());
  EXPECT_EQ(clash.status, 2) << clash.out;
  EXPECT_NE(clash.err.find("share the name \"Person \\xe9\""), std::string::npos) << clash.err;
}

}  // namespace
