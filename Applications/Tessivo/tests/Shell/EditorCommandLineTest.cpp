// The command-line table: what parses, and which loads the options that count ask for.
#include <sys/stat.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>
#include <wx/cmdline.h>

#include "CapturedOutput.h"
#include "Shell/EditorCommandLine.h"
#include "TestSupport.h"

namespace tessivotest {
namespace {

// The editor's parser over the program name and the arguments.
class CommandLine {
 public:
  // The strings are all in place before their addresses are taken, because growing the vector
  // afterwards could move them and leave m_argv dangling. The first argument fills the program
  // name's place, which the parser does not treat as an option. Describe must come before any
  // Parse, as it supplies the option table.
  explicit CommandLine(const std::vector<std::string>& arguments) : m_arguments{"Brivant-3D"} {
    m_arguments.insert(m_arguments.end(), arguments.begin(), arguments.end());
    for (std::string& a : m_arguments) m_argv.push_back(&a[0]);
    m_parser = std::make_unique<wxCmdLineParser>(static_cast<int>(m_argv.size()), m_argv.data());
    EditorCommandLine::Describe(*m_parser);
  }
  wxCmdLineParser& Parser() { return *m_parser; }

 private:
  std::vector<std::string> m_arguments;
  // Points into the strings of m_arguments, which must therefore not change after the constructor.
  std::vector<char*> m_argv;
  std::unique_ptr<wxCmdLineParser> m_parser;
};

struct PlanCase {
  const char* name;
  std::vector<std::string> arguments;
  std::string expected;  // the loads as "kind:file" words
};

// The kinds and file names of the plan, e.g. "Scene:s.xml TaskModel:t.usi".
std::string Describe(const std::vector<EditorCommandLine::Load>& loads) {
  // Indexed by the load's kind, so the names must stay in the order of that enumeration, and a new
  // kind needs its word here.
  static const char* kinds[] = {"Model", "Scene", "TaskModel", "Scenario", "Postures"};
  std::string text;
  for (const EditorCommandLine::Load& load : loads)
    text += std::string(text.empty() ? "" : " ") + kinds[load.kind] + ":" + load.path.utf8_string();
  return text;
}

// Found by GoogleTest through the argument's namespace; a failing case is then shown by its name
// instead of as raw bytes.
void PrintTo(const PlanCase& c, std::ostream* out) { *out << c.name; }

class CommandLinePlan : public ::testing::TestWithParam<PlanCase> {};

// The cases name files without a folder, so they are looked up in the working folder. The files
// hold just an "x": planning depends on whether a file is there, not on what it contains.
TEST_P(CommandLinePlan, LoadsWhatTheCountedOptionsName) {
  vantor::test::ScopedWorkDir dir;
  for (const char* file : {"m.osg", "s.xml", "t.usi", "c.xml", "p.xml"})
    std::ofstream(dir.File(file)) << "x";
  // Exists under a model's extension but is a folder, so it must not count as a model file.
  mkdir(dir.File("folder.osg").c_str(), 0755);

  CommandLine line(GetParam().arguments);
  ASSERT_EQ(line.Parser().Parse(false), 0);
  EXPECT_EQ(Describe(EditorCommandLine::PlanLoads(line.Parser())), GetParam().expected);
}

// Model or scene comes first, then task or scenario, then postures, whatever the order of the
// arguments: "-p p.xml -t t.usi -m m.osg" loads model, task, postures. An existing model and scene
// together cancel everything, a task beats a scenario, and postures need one of those two. A model
// file that is missing does not count, so the scene beside it still loads.
INSTANTIATE_TEST_SUITE_P(
    Table, CommandLinePlan,
    ::testing::Values(
        PlanCase{"ModelAlone", {"-m", "m.osg"}, "Model:m.osg"},
        PlanCase{"ModelAndSceneLoadNothing", {"-m", "m.osg", "-s", "s.xml"}, ""},
        PlanCase{"ModelWithPosturesButNoTask", {"-m", "m.osg", "-p", "p.xml"}, "Model:m.osg"},
        PlanCase{"ModelTaskPostures",
                 {"-p", "p.xml", "-t", "t.usi", "-m", "m.osg"},
                 "Model:m.osg TaskModel:t.usi Postures:p.xml"},
        PlanCase{"SceneTaskBeatsScenario",
                 {"-s", "s.xml", "-sc", "c.xml", "-t", "t.usi"},
                 "Scene:s.xml TaskModel:t.usi"},
        PlanCase{"SceneScenarioPostures",
                 {"-s", "s.xml", "-sc", "c.xml", "-p", "p.xml"},
                 "Scene:s.xml Scenario:c.xml Postures:p.xml"},
        PlanCase{
            "ScenePosturesWithoutTaskOrScenario", {"-s", "s.xml", "-p", "p.xml"}, "Scene:s.xml"},
        PlanCase{"TaskAlone", {"-t", "t.usi"}, ""},
        PlanCase{"ScenarioAndPosturesAlone", {"-sc", "c.xml", "-p", "p.xml"}, ""},
        PlanCase{"ModelNamingAFolder", {"-m", "folder.osg"}, ""},
        PlanCase{"MissingModelLetsTheSceneLoad", {"-m", "none.osg", "-s", "s.xml"}, "Scene:s.xml"},
        PlanCase{"EmptyModelLetsTheSceneLoad", {"-m", "", "-s", "s.xml"}, "Scene:s.xml"},
        PlanCase{"LongNames",
                 {"--scene=s.xml", "--scenario", "c.xml", "--postures=p.xml"},
                 "Scene:s.xml Scenario:c.xml Postures:p.xml"}),
    [](const ::testing::TestParamInfo<PlanCase>& param) { return std::string(param.param.name); });

struct ParseCase {
  const char* name;
  std::vector<std::string> arguments;
  int result;  // 0 parsed, -1 help, 1 an error
};

void PrintTo(const ParseCase& c, std::ostream* out) { *out << c.name; }

class CommandLineParse : public ::testing::TestWithParam<ParseCase> {};

// The collector has to exist before Parse(true), which prints the usage through the current
// message output. Help and errors both print it, so the option descriptions are checked for each
// result other than 0.
TEST_P(CommandLineParse, AcceptsTheTableAndOnlyTheDash) {
  CollectedMessages messages;
  CommandLine line(GetParam().arguments);
  EXPECT_EQ(line.Parser().Parse(true), GetParam().result) << messages.Text();
  if (GetParam().result != 0) {
    // The usage names every option with its description.
    for (const char* text :
         {"displays help on the command line parameters", "Import 3D Model file",
          "Load Halvora Scene Model file", "Import Halvora Task Model file",
          "Load Halvora Simulation Scenario file", "Import Halvora Humanoid Postures file"})
      EXPECT_NE(messages.Text().find(text), std::string::npos) << text;
  }
}

// "/s" is not read as an option but as a plain argument, which the table does not take, hence the
// error. "-s" at the end of the line fails for want of its value.
INSTANTIATE_TEST_SUITE_P(Table, CommandLineParse,
                         ::testing::Values(ParseCase{"Nothing", {}, 0},
                                           ParseCase{"Help", {"-h"}, -1},
                                           ParseCase{"LongHelp", {"--help"}, -1},
                                           ParseCase{"UnknownOption", {"--bogus"}, 1},
                                           ParseCase{"SlashIsNoSwitch", {"/s", "s.xml"}, 1},
                                           ParseCase{"OptionWithoutValue", {"-s"}, 1}),
                         [](const ::testing::TestParamInfo<ParseCase>& param) {
                           // GoogleTest accepts only letters, digits and underscores here, and
                           // each name must be unique within the suite.
                           return std::string(param.param.name);
                         });

// As "-s" takes a value, "-sc" could also be read as "-s" with the value "c". The longer option
// name has to win, leaving "c.xml" as the value of "sc" and "s" not found.
TEST(CommandLine, ScenarioIsNotTheSceneOptionWithAValue) {
  CommandLine line({"-sc", "c.xml"});
  ASSERT_EQ(line.Parser().Parse(false), 0);
  wxString value;
  EXPECT_TRUE(line.Parser().Found("sc", &value));
  EXPECT_EQ(value, "c.xml");
  EXPECT_FALSE(line.Parser().Found("s", &value));
}

// The code has the first line, then each argument follows its index, starting with the program
// name at 0. "two words" stays one entry, written without quotes.
TEST(CommandLine, ErrorTextListsTheCodeAndEveryArgument) {
  const wxString argv[] = {"Brivant-3D", "--bogus", "two words"};
  EXPECT_EQ(EditorCommandLine::ErrorText(1, 3, argv),
            "Error code: 1\n0, Brivant-3D\n1, --bogus\n2, two words\n");
}

}  // namespace
}  // namespace tessivotest
