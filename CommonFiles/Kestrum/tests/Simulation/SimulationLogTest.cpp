/*
 * Feeds hand-made action records to a Simulation and checks the XML log and the summary figures
 * that come out. Add and AddTask append records, InitializeLogFile settles the log's path, and
 * Saved writes the file and reads it back as text. Tests that save must therefore initialise the
 * log first. Event ids in the log are positions in the list of records, counted from 0, so the
 * order of the Add calls decides the expected text.
 */
#include <filesystem>
#include <fstream>
#include <regex>
#include <string>

#include <gtest/gtest.h>

#include "Foundation/KestrumObject.h"
#include "Simulation/Simulation.h"
#include "TestSupport.h"
#include "tests/support/XmlReadBack.h"

namespace {

namespace fs = std::filesystem;

class SimulationLogTest : public ::testing::Test {
 protected:
  SimulationLogTest() {
    KestrumObject::Initialize();
    // Only the bare name between the last backslash and the extension, Shop, is expected in the
    // log's name; the same goes for Elder in the next line.
    sim.SetScenarioFile("C:\\s\\Shop.xml");
    sim.SetHumanFile_UserModelCurrent("Data/UserModels/Elder.usi");
  }

  // Times are passed relative to the start of the run and stored as absolute values; the log
  // subtracts the start again, so 12 here is read back as time="12".
  void Add(int kind, std::int64_t time, int x, int y, bool valid, int button = 0,
           double distance = -1, int key = 0) {
    SimulationAction a;
    a.kind = kind;
    a.time = sim.GetStartTime() + time;
    a.x = x;
    a.y = y;
    a.valid = valid;
    a.button = button;
    a.targetDistance = distance;
    a.key = key;
    sim.addSimulationAction(a);
  }
  // Sets only what a task record needs; the time and the rest keep the defaults of
  // SimulationAction.
  void AddTask(int kind, const std::string& id) {
    SimulationAction a;
    a.kind = kind;
    a.ruleId = id;
    a.ruleName = id + " name";
    sim.addSimulationAction(a);
  }
  std::string Saved() {
    // EXPECT and not ASSERT, because a fatal assertion can only be used in a function that returns
    // void.
    EXPECT_TRUE(sim.saveLogToFile());
    return vantor::test::ReadFile(sim.GetLogFilePath());
  }

  vantor::test::ScopedWorkDir dir;
  Simulation sim{"log", 2};
};

TEST_F(SimulationLogTest, TheLogIsNamedAfterStartScenarioAndUserAndHasAPicture) {
  ASSERT_TRUE(sim.InitializeLogFile());
  const std::string name = fs::path(sim.GetLogFilePath()).filename().string();
  EXPECT_TRUE(std::regex_match(name, std::regex("[0-9]{8}_[0-9]{6} --- Shop --- Elder\\.xml")))
      << name;
  EXPECT_EQ(fs::path(sim.GetLogFilePath()).parent_path(), "SimulationReports");
  // Forward slashes cut the scenario's folders too.
  sim.SetScenarioFile("Data/Scenarios/FormEntry.xml");
  // Initialising again takes a new path from the scenario set by then, so the name is not fixed by
  // the first call.
  ASSERT_TRUE(sim.InitializeLogFile());
  EXPECT_NE(sim.GetLogFilePath().find(" --- FormEntry --- Elder.xml"), std::string::npos);
  sim.simulationEnded();
  EXPECT_TRUE(sim.saveLogToFile());
  // The picture shares the log's folder and stem and differs only in its extension.
  EXPECT_TRUE(fs::exists(fs::path(sim.GetLogFilePath()).replace_extension(".png")));
  EXPECT_TRUE(sim.UninitializeLogFile());
}

// The run's start and end are the class's: a host reads them without a simulation at hand, and
// what a rule result sets through its simulation is what the class holds.
TEST_F(SimulationLogTest, StartAndEndTimesBelongToTheClass) {
  ASSERT_TRUE(sim.InitializeLogFile());
  const std::int64_t& start = Simulation::GetStartTime();
  EXPECT_GT(start, 0);
  // The duration in the log is end minus start: start + 1500 gives t="1500".
  sim.SetEndTime(start + 1500);
  EXPECT_EQ(Simulation::GetEndTime(), start + 1500);
  EXPECT_NE(Saved().find("<simDuration t=\"1500\"/>"), std::string::npos);
}

TEST_F(SimulationLogTest, AFolderThatCannotBeMadeOrAFileThatCannotBeOpenedIsReported) {
  // A plain file with the folder's name keeps the folder from being created. The temporary stream
  // closes it at once, so it can be removed below.
  std::ofstream("SimulationReports") << "a file in the way";
  EXPECT_FALSE(sim.InitializeLogFile());
  fs::remove("SimulationReports");
  // The earlier failure leaves no lasting mark: the same simulation initialises once the way is
  // free.
  ASSERT_TRUE(sim.InitializeLogFile());
  // The folder disappears between initialising and saving. Saving then fails and does not create
  // it again.
  fs::remove_all("SimulationReports");
  EXPECT_FALSE(sim.saveLogToFile());
  EXPECT_FALSE(fs::exists("SimulationReports"));
}

TEST_F(SimulationLogTest, SummaryFiguresComeFromTheRecords) {
  ASSERT_TRUE(sim.InitializeLogFile());
  Add(SimulationAction::K_MouseMove, 0, 0, 0, false);
  Add(SimulationAction::K_MouseMove, 4, 6, 8, false);     // 10 px in 4 ms: 2 (2.5 truncated)
  Add(SimulationAction::K_MouseMove, 4, 20, 20, false);   // same time: no sample
  Add(SimulationAction::K_MouseMove, 10, 20, 20, false);  // same point: no sample
  Add(SimulationAction::K_ButtonPress, 12, 5, 5, true, 0, 3.0);
  Add(SimulationAction::K_ButtonPress, 13, 5, 5, true, 0, 5.0);
  Add(SimulationAction::K_ButtonPress, 14, 5, 5, false, 0, -1.0);
  Add(SimulationAction::K_KeyPress, 15, 0, 0, true, 0, 0, 65);
  const std::string xml = Saved();
  const SimulationEvaluation e = sim.GetSimulationEvaluation();
  EXPECT_DOUBLE_EQ(e.meanMouseSpeed, 2.0);
  // Two of the three presses were valid, which gives 2/3.
  EXPECT_DOUBLE_EQ(e.mousePressAccuracy, 2.0 / 3.0);
  // Misses are divided by hits, not by all presses: one miss over two hits is 0.5, where a share
  // of all three would be 1/3.
  EXPECT_DOUBLE_EQ(e.mousePressMissRate, 0.5);
  // The press with distance -1 is left out: (3 + 5) / 2 = 4, while counting it would give 7/3.
  EXPECT_DOUBLE_EQ(e.meanDistanceFromTarget, 4.0);
  // No button was released, and -1 marks a figure without any records, to tell it from a real
  // accuracy of 0.
  EXPECT_DOUBLE_EQ(e.mouseReleaseAccuracy, -1.0);
  EXPECT_DOUBLE_EQ(e.keyboardAccuracy, 1.0);
  EXPECT_DOUBLE_EQ(e.keyboardMissRate, 0.0);
  EXPECT_NE(xml.find("\t<mousePress accuracy=\"0.666667\" missRate=\"0.5\"/>\n"),
            std::string::npos);
  EXPECT_NE(xml.find("\t<mouseRelease accuracy=\"-1\" missRate=\"-1\"/>\n"), std::string::npos);
  // No path deviations: 0, not the quotient of nothing.
  EXPECT_NE(xml.find("\t<mouseMovement meanPathDeviation=\"0\"/>\n"), std::string::npos);
  // A press that reached its target is no failure.
  EXPECT_NE(xml.find("id=\"event4\" time=\"12\" type=\"LeftButtonDown\" x=\"5\" y=\"5\" "
                     "key=\"-1\" before=\"\" after=\"\"  x1=\"\" y1=\"\" x2=\"\" y2=\"\" "
                     "fail=\"0\" immersive=\"0\" valid=\"1\"/>"),
            std::string::npos);
  // Four moves take positions 0 to 3, so the third press is event6.
  EXPECT_NE(xml.find("id=\"event6\" time=\"14\" type=\"LeftButtonDown\""), std::string::npos);
  // The key code appears for a key press; the mouse events write key="-1" although their records
  // hold 0.
  EXPECT_NE(xml.find("type=\"keyboardPress\" x=\"0\" y=\"0\" key=\"65\""), std::string::npos);
  // The same process writes its next file with the same number formats.
  EXPECT_EQ(Saved(), xml);
}

TEST_F(SimulationLogTest, ButtonsTaskBoundariesAndFailuresHaveTheirElements) {
  ASSERT_TRUE(sim.InitializeLogFile());
  // A task without events becomes a single self-closed element, so no end record follows for it.
  AddTask(SimulationAction::K_TaskWithoutEvents, "root");
  AddTask(SimulationAction::K_TaskStart, "a&b");
  Add(SimulationAction::K_ButtonRelease, 1, 1, 1, true, 1);
  Add(SimulationAction::K_ButtonRelease, 2, 1, 1, true, 2);
  // Button 7 is written as the middle button, just like 2. Being invalid, it has fail="1", yet its
  // valid attribute still reads 1.
  Add(SimulationAction::K_ButtonRelease, 3, 1, 1, false, 7);
  Add(SimulationAction::K_ButtonPress, 4, 1, 1, false, 1);
  // Written as an action element without an id, but it still uses up position 6, so the next event
  // is event7.
  Add(SimulationAction::K_SoftFailCountedHard, 5, 0, 0, false);
  // Appears as a mouseMove with fail="0" even though the record is not valid; only the failed
  // button events here are marked as failures.
  Add(SimulationAction::K_PathRecalculated, 6, 0, 0, false);
  // A kind the log does not know writes nothing.
  Add(42, 7, 0, 0, false);
  AddTask(SimulationAction::K_TaskEnd, "");
  const std::string xml = Saved();
  const std::string expectedTail =
      "\t<taskrule id=\"root\" name=\"root name\"/>\n"
      "\t<taskrule id=\"a&amp;b\" name=\"a&amp;b name\">\n"
      "\t\t<event id=\"event2\" time=\"1\" type=\"RightButtonUp\" x=\"1\" y=\"1\" key=\"-1\" "
      "before=\"\" after=\"\"  x1=\"\" y1=\"\" x2=\"\" y2=\"\" fail=\"0\" immersive=\"0\" "
      "valid=\"1\"/>\n"
      "\t\t<event id=\"event3\" time=\"2\" type=\"MiddleButtonUp\" x=\"1\" y=\"1\" key=\"-1\" "
      "before=\"\" after=\"\"  x1=\"\" y1=\"\" x2=\"\" y2=\"\" fail=\"0\" immersive=\"0\" "
      "valid=\"1\"/>\n"
      "\t\t<event id=\"event4\" time=\"3\" type=\"MiddleButtonUp\" x=\"1\" y=\"1\" key=\"-1\" "
      "before=\"\" after=\"\"  x1=\"\" y1=\"\" x2=\"\" y2=\"\" fail=\"1\" immersive=\"0\" "
      "valid=\"1\"/>\n"
      "\t\t<event id=\"event5\" time=\"4\" type=\"RightButtonDown\" x=\"1\" y=\"1\" key=\"-1\" "
      "before=\"\" after=\"\"  x1=\"\" y1=\"\" x2=\"\" y2=\"\" fail=\"1\" immersive=\"0\" "
      "valid=\"1\"/>\n"
      "\t\t<action type=\"soft fail considered hard fail due to more than 50 times failure to "
      "complete task\" time=\"5\"/>\n"
      "\t\t<event id=\"event7\" time=\"6\" type=\"mouseMove\" x=\"0\" y=\"0\" key=\"-1\" "
      "before=\"\" after=\"\"  x1=\"\" y1=\"\" x2=\"\" y2=\"\" fail=\"0\" immersive=\"0\" "
      "valid=\"1\"/>\n"
      "\t</taskrule>\n"
      "</scenario>\n";
  // Guards the subtraction below: the sizes are unsigned, so a shorter text would wrap round and
  // make substr throw.
  ASSERT_GE(xml.size(), expectedTail.size());
  EXPECT_EQ(xml.substr(xml.size() - expectedTail.size()), expectedTail);
  // Searching backwards from position 0 can match only at the very start, so this tests the
  // prefix.
  EXPECT_EQ(xml.rfind("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<scenario name=\"", 0), 0u);
  // Two valid releases out of three; the failed press does not count here.
  EXPECT_DOUBLE_EQ(sim.GetSimulationEvaluation().mouseReleaseAccuracy, 2.0 / 3.0);
  EXPECT_EQ(kestrumtest::XmlRootName(sim.GetLogFilePath()), "scenario");
}

// Saved while tasks still run (and with an end record that ends nothing): every open task
// element is closed, so the log reads back as XML.
TEST_F(SimulationLogTest, ALogSavedWhileTasksRunIsClosedXml) {
  ASSERT_TRUE(sim.InitializeLogFile());
  // Nothing is open yet, so this end closes no element, but it takes position 0. That is why the
  // move below is event2.
  AddTask(SimulationAction::K_TaskEnd, "");
  AddTask(SimulationAction::K_TaskStart, "outer");
  Add(SimulationAction::K_MouseMove, 1, 2, 3, true);
  AddTask(SimulationAction::K_TaskStart, "inner");
  const std::string xml = Saved();
  // The inner element has the same single tab as the outer one: indentation does not follow
  // nesting. Of the two closing tags the first belongs to inner, the second to outer.
  EXPECT_EQ(xml.substr(xml.find("\t<taskrule id=\"outer\"")),
            "\t<taskrule id=\"outer\" name=\"outer name\">\n"
            "\t\t<event id=\"event2\" time=\"1\" type=\"mouseMove\" x=\"2\" y=\"3\" key=\"-1\" "
            "before=\"\" after=\"\"  x1=\"\" y1=\"\" x2=\"\" y2=\"\" fail=\"0\" immersive=\"0\" "
            "valid=\"1\"/>\n"
            "\t<taskrule id=\"inner\" name=\"inner name\">\n"
            "\t</taskrule>\n"
            "\t</taskrule>\n"
            "</scenario>\n");
  EXPECT_EQ(kestrumtest::XmlRootName(sim.GetLogFilePath()), "scenario");
}

TEST_F(SimulationLogTest, ResetClearsRecordsAndDeviations) {
  // No log is initialised because nothing is saved here. The mean is (2 + 4) / 2 = 3, and after
  // the reset it is 0, the value for no deviations at all.
  sim.addPathDeviation(2.0);
  sim.addPathDeviation(4.0);
  EXPECT_DOUBLE_EQ(sim.GetMeanMouseDev(), 3.0);
  Add(SimulationAction::K_MouseMove, 0, 0, 0, false);
  sim.Reset();
  EXPECT_TRUE(sim.GetSimulationActions().empty());
  EXPECT_DOUBLE_EQ(sim.GetMeanMouseDev(), 0.0);
}

}  // namespace
