/*
 * Checks the exchange with an external cognitive program, from the user's parameters to the
 * predicted times. Parameters come from XML or from direct calls, and reading tasks are added as
 * models; a run writes one file for each model and a list of them, starts the program and reads
 * its results back. The tests work in scratch folders because the file names are relative to the
 * current folder. ScopedPath decides which program is started, so shell scripts can take its place
 * where failures or an empty list are tested. Parameters and models must be set before the run
 * that is to use them.
 */
#include "Human/Cognition/CognitiveACTR.h"

#include <sys/stat.h>

#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Foundation/SimXml.h"
#include "Human/Cognition/CognitiveModule.h"
#include "ScratchFolder.h"
#include "tests/support/FatalMessages.h"

namespace {

using cognitiontest::ReadFile;
using cognitiontest::ScopedPath;
using cognitiontest::ScratchFolder;
using cognitiontest::WriteFile;

// A stand-in program named like the cognitive program: a shell script with the given body.
void WriteStandIn(const std::filesystem::path& folder, const std::string& body) {
  // The folder must exist before the file can be written, and the file needs its execute
  // permission afterwards to be startable as a program.
  std::filesystem::create_directories(folder);
  const std::filesystem::path file = folder / CognitiveACTR::m_strExeInterface;
  WriteFile(file, "#!/bin/sh\n" + body + "\n");
  ::chmod(file.c_str(), 0755);
}

TEST(CognitiveACTR, ReadsTheUsersParametersFromTheUserModel) {
  ScratchFolder folder(false);
  // The name "dat" appears twice and "lf" has no overlay, to show what happens to a repeated name
  // and to a missing value.
  WriteFile("user.xml",
            "<uiModel><ACT-RModel>"
            "<ACT-RParameter name=\"dat\"><default value=\"0.05\"/><overlay value=\"0.07\"/>"
            "</ACT-RParameter>"
            "<ACT-RParameter name=\"ga\"><default value=\"1\"/><overlay value=\"nil\"/>"
            "</ACT-RParameter>"
            "<ACT-RParameter name=\"dat\"><default value=\"0.04\"/><overlay value=\"0.09\"/>"
            "</ACT-RParameter>"
            "<ACT-RParameter name=\"lf\"><default value=\"1\"/></ACT-RParameter>"
            "</ACT-RModel></uiModel>");
  // Xerces has to be initialised before a parser is constructed, so this call must stay above the
  // next line.
  SimXml::InitializeXml();
  xercesc::XercesDOMParser parser;
  xercesc::DOMElement* root = SimXml::GetXmlFileRootElement(parser, "user.xml", 0);
  ASSERT_NE(root, nullptr);

  CognitiveACTR actr;
  actr.ReadUserParamsFromXml(SimXml::GetSubElement(root, "ACT-RModel", 0));
  // The later entry of a repeated name wins, so "dat" is 0.04 and 0.09. A "nil" overlay is kept as
  // text, and a missing one becomes an empty string.
  const std::map<std::string, std::string> defaults = {{"dat", "0.04"}, {"ga", "1"}, {"lf", "1"}};
  const std::map<std::string, std::string> overlays = {{"dat", "0.09"}, {"ga", "nil"}, {"lf", ""}};
  EXPECT_EQ(actr.GetDefaultValues(), defaults);
  EXPECT_EQ(actr.GetOverlayValues(), overlays);

  // A user model without the element leaves no parameters.
  actr.ReadUserParamsFromXml(nullptr);
  // The three names read above are gone, so a read replaces the earlier parameters and does not
  // add to them.
  EXPECT_TRUE(actr.GetDefaultValues().empty());
  EXPECT_TRUE(actr.GetOverlayValues().empty());
}

TEST(CognitiveACTR, ResultFileEndsAtItsFirstEmptyOrNonNumericLine) {
  ScratchFolder folder(false);
  // Carriage returns are accepted and the last line needs no newline. Of the line of 200 nines
  // only the first 127 count; the other 73 are dropped and not taken for a further value, since
  // the next time is 1.
  const struct {
    std::string text;
    std::vector<double> times;
  } cases[] = {{"1.5\n2\n\n3\n", {1.5, 2.0}},
               {"0.25\r\n1e-1\r\n", {0.25, 0.1}},
               {"4\nnil\n5\n", {4.0}},
               {"", {}},
               {"7", {7.0}},
               {std::string(200, '9') + "\n1\n", {std::stod(std::string(127, '9')), 1.0}}};
  for (const auto& c : cases) {
    WriteFile("results.tmp", c.text);
    std::vector<double> times;
    ASSERT_TRUE(CognitiveACTR::ReadResults("results.tmp", times));
    EXPECT_EQ(times, c.times) << c.text;
  }
  std::vector<double> times;
  // A missing file gives false, while the empty file above gives true with no times, so a caller
  // can tell the two apart.
  EXPECT_FALSE(CognitiveACTR::ReadResults("missing.tmp", times));
}

TEST(CognitiveACTR, RunGivesPositiveTimesThatGrowWithTheText) {
  ScratchFolder folder(true);
  ScopedPath path(COGNITIVE_PROGRAM_DIR);
  CognitiveModule module;
  CognitiveACTR& actr = *module.GetACTR();
  // The arguments are the name, the default and the overlay. The overlay wins unless it is "nil",
  // and the decimal comma in "0,1" reaches the model as a point.
  actr.SetParameter("dat", "0.05", "0.06");
  actr.SetParameter("alpha", "0.2", "nil");
  actr.SetParameter("egs", "0", "0,1");
  actr.AddReadModel("Open", 100, 120, 0, 40, " ");
  actr.AddReadModel("Open the file menu", 100, 120, 0, 180, " ");
  actr.AddReadModel("Open the file menu and choose the recent documents list", 100, 120, 0, 560,
                    " ");
  actr.AddLocateModel(500, 540, 800, 900);
  const std::vector<double> times = actr.Run();
  // One time for each model, in the order they were added: three texts and one search.
  ASSERT_EQ(times.size(), 4u);
  for (double t : times) EXPECT_GT(t, 0.0);
  EXPECT_LT(times[0], times[1]);
  EXPECT_LT(times[1], times[2]);

  // The list names each model file with its command and rows, one tab apart.
  EXPECT_EQ(ReadFile(CognitiveACTR::m_strTmpFileOut),
            "Data/ACT-R6/TMP/tmpModel_0.lisp\tdo-experiment\t0\n"
            "Data/ACT-R6/TMP/tmpModel_1.lisp\tdo-experiment\t0\n"
            "Data/ACT-R6/TMP/tmpModel_2.lisp\tdo-experiment\t0\n"
            "Data/ACT-R6/TMP/tmpModel_3.lisp\tdo-experiment\t0\n");
  // The user's values reach the models; a "nil" overlay does not.
  const std::string model = ReadFile("Data/ACT-R6/TMP/tmpModel_3.lisp");
  EXPECT_NE(model.find("\n\t:dat 0.06\n"), std::string::npos);
  EXPECT_NE(model.find("\n\t:egs 0.1\n"), std::string::npos);
  EXPECT_NE(model.find("\n\t:alpha 0.2\n"), std::string::npos);

  // A slower user takes longer for the same text.
  actr.SetParameter("dat", "0.05", "0.1");
  // The new value replaces the old one, and the models are still there after the first run, so
  // index 1 is the same text in both.
  EXPECT_GT(actr.Run()[1], times[1]);
}

TEST(CognitiveACTR, WithoutModelsTheProgramStillRunsOnAnEmptyList) {
  ScratchFolder folder(true);
  // The script checks that the list comes first, the result file second, and that the list is
  // empty. A failed check gives a non-zero exit and so a fatal stop. It then leaves a trace of
  // having run and creates an empty result file, using only commands built into the shell.
  WriteStandIn(folder.Path() / "bin",
               "test \"$1\" = actrOut.tmp && test \"$2\" = actrIn.tmp && test ! -s \"$1\" && "
               "echo started > started.txt && : > \"$2\"");
  ScopedPath path((folder.Path() / "bin").string());
  CognitiveACTR actr;
  EXPECT_TRUE(actr.Run().empty());
  EXPECT_EQ(ReadFile("started.txt"), "started\n");
  EXPECT_TRUE(std::filesystem::exists(CognitiveACTR::m_strTmpFileOut));
}

TEST(CognitiveACTR, FailuresOfTheProgramAreFatal) {
  ScratchFolder folder(true);
  CognitiveACTR actr;
  {
    // This folder is never created, so there is no program to start.
    ScopedPath path((folder.Path() / "nowhere").string());
    EXPECT_TRUE(kestrumtest::StopsWith([&] { actr.Run(); }, "0717"));
  }
  {
    // A program that starts but ends with an error gives the same message as one that cannot be
    // started.
    WriteStandIn(folder.Path() / "failing", "exit 3");
    ScopedPath path((folder.Path() / "failing").string());
    EXPECT_TRUE(kestrumtest::StopsWith([&] { actr.Run(); }, "0717"));
  }
  {
    // This one reports success without writing a result file, which has a message of its own.
    WriteStandIn(folder.Path() / "silent", "exit 0");
    ScopedPath path((folder.Path() / "silent").string());
    EXPECT_TRUE(kestrumtest::StopsWith([&] { actr.Run(); }, "0718"));
  }
}

}  // namespace
