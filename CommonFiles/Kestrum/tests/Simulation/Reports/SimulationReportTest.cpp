// The simulation report: users and their average, the exact XML file, reading it back, and the
// malformed reports the reader refuses.
#include "Simulation/Reports/SimulationReport.h"

#include <fstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Body/BoneJointManager.h"
#include "Body/DataJointStats.h"
#include "Body/DataJointStatsSeries.h"
#include "Foundation/KestrumObject.h"
#include "Human/Model/DataUserStats.h"
#include "Human/Model/HumanModel.h"
#include "Simulation/CVantorLibrary.h"
#include "TestSupport.h"
#include "tests/Body/SkeletonTestSupport.h"
#include "tests/support/FatalMessages.h"

namespace simulationreporttest {

// A user with the given joints, each with `samples` samples of awkward values.
DataUserStats* MakeUser(const std::string& name, const std::vector<std::string>& joints,
                        int samples, double scale) {
  DataUserStats* user = new DataUserStats(name);
  for (const std::string& joint : joints) {
    DataJointStatsSeries* series = new DataJointStatsSeries(joint);
    for (int i = 0; i < samples; ++i) {
      DataJointStats* sample = new DataJointStats();
      sample->SetTime(i * 0.005);
      for (int s = 0; s < DataJointStats::NumStats; ++s)
        sample->SetStat(s, scale * (s + 1) / 3.0 - 1e-7 * i);
      series->AddNewStats(sample);
    }
    user->AddJointStatsSeries(series);
  }
  return user;
}

std::string ReadAll(const std::string& path) { return vantor::test::ReadFile(path); }

struct ReportFixture {
  ReportFixture() { KestrumObject::Initialize(); }
  std::string Log() const { return ReadAll(dir.File("Kestrum.log")); }
  vantor::test::ScopedWorkDir dir;
};

// One user, one joint, one sample: the file line by line.
TEST(SimulationReport, WritesTheExactFile) {
  ReportFixture f;
  SimulationReport report("R&D \"first\"");
  DataUserStats* user = MakeUser("Eve<1>", {"neck"}, 1, 3.0);
  user->SetSessionDuration(1.5);
  DataJointStatsSeries* series = user->GetJointSeries(0);
  series->SetDuration(0.25);
  series->SetSessionStat(DataJointStatsSeries::MeanTorque, 2.0 / 3.0);
  report.AddUserStats(user);
  ASSERT_TRUE(report.SaveToXmlFile("one.xml"));
  EXPECT_EQ(ReadAll("one.xml"),
            "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
            "<SimulationReport name=\"R&amp;D &quot;first&quot;\" numUsers=\"1\">\n"
            "\t<UserStats user=\"Eve&lt;1&gt;\">\n"
            "\t\t<SimulationDuration sec=\"1.5\"/>\n"
            "\t\t<JointSessions numJoints=\"1\">\n"
            "\t\t\t<JointSession idx=\"0\" jointName=\"neck\">\n"
            "\t\t\t\t<SessionDuration sec=\"0.25\"/>\n"
            "\t\t\t\t<SessionMeanTorque Nm=\"0.666667\"/>\n"
            "\t\t\t\t<SessionAngularImpulse NmSec=\"0\"/>\n"
            "\t\t\t\t<SessionComfortFactor c=\"0\"/>\n"
            "\t\t\t\t<SessionTorqueComfortFactor c=\"0\"/>\n"
            "\t\t\t\t<SessionKineticEnergy joules=\"0\"/>\n"
            "\t\t\t\t<SessionPotentialEnergy joules=\"0\"/>\n"
            "\t\t\t\t<SessionMechanicalEnergy joules=\"0\"/>\n"
            "\t\t\t\t<SessionData numData=\"1\" numStatsPerData=\"7\">\n"
            "\t\t\t\t\t<DataHeader> time, netTorque_Nm, comfortFactor, anticomfortFactor, "
            "kineticEnergy_joules, potentialEnergy_joules, mechanicalEnergy_joules </DataHeader>\n"
            "\t\t\t\t\t<Data>\n"
            "\t\t\t\t\t\t0, 1, 2, 3, 4, 5, 6,\n"
            "\t\t\t\t\t</Data>\n"
            "\t\t\t\t</SessionData>\n"
            "\t\t\t</JointSession>\n"
            "\t\t</JointSessions>\n"
            "\t</UserStats>\n"
            "</SimulationReport>\n");

  // The escaped names read back as they were.
  SimulationReport loaded("");
  ASSERT_TRUE(loaded.LoadFromXmlFile("one.xml"));
  EXPECT_EQ(loaded.GetName(), "R&D \"first\"");
  EXPECT_EQ(loaded.GetUserList(), std::vector<std::string>{"Eve<1>"});
  EXPECT_EQ(loaded.GetUserStats(0)->GetSessionDuration(), 1.5);
  EXPECT_EQ(loaded.GetJointList(), std::vector<std::string>{"neck"});
  EXPECT_EQ(loaded.GetAverageUserStats(), nullptr);
}

TEST(SimulationReport, SaveLoadSaveGivesTheSameBytesWithTheAverage) {
  ReportFixture f;
  SimulationReport report("Kitchen");
  report.AddUserStats(MakeUser("Default", {"neck", "leftElbow"}, 40, 1.0));
  report.AddUserStats(MakeUser("Older", {"neck", "leftElbow"}, 40, 7.0));
  report.Finalize();
  ASSERT_EQ(report.GetNumUserStats(), 3u);
  ASSERT_TRUE(report.SaveToXmlFile("first.xml"));
  const std::string first = ReadAll("first.xml");
  EXPECT_NE(first.find("numUsers=\"3\""), std::string::npos);
  EXPECT_LT(first.find("user=\"Older\""), first.find("user=\"Average\""));

  SimulationReport loaded("other");
  ASSERT_TRUE(loaded.LoadFromXmlFile("first.xml"));
  EXPECT_EQ(loaded.GetUserList(), (std::vector<std::string>{"Default", "Older", "Average"}));
  EXPECT_EQ(loaded.GetAverageUserStats(), loaded.GetUserStats(2));
  EXPECT_EQ(loaded.GetUserStats(1)->GetJointSeries(1)->GetNumJointStatStructures(), 40u);
  ASSERT_TRUE(loaded.SaveToXmlFile("second.xml"));
  EXPECT_EQ(ReadAll("second.xml"), first);
}

TEST(SimulationReport, AverageIsOneUserRecomputedFromTheOthers) {
  ReportFixture f;
  SimulationReport empty("none");
  empty.ComputeAverage();
  EXPECT_EQ(empty.GetNumUserStats(), 0u);
  EXPECT_EQ(empty.GetAverageUserStats(), nullptr);
  EXPECT_TRUE(empty.GetJointList().empty());

  SimulationReport report("two");
  report.AddUserStats(MakeUser("A", {"neck"}, 10, 1.0));
  report.AddUserStats(MakeUser("B", {"neck"}, 10, 3.0));
  report.Finalize();
  report.Finalize();
  ASSERT_EQ(report.GetUserList(), (std::vector<std::string>{"A", "B", "Average"}));
  const double a = report.GetUserStats(0)->GetJointSeries(0)->GetSessionStat(0);
  const double b = report.GetUserStats(1)->GetJointSeries(0)->GetSessionStat(0);
  EXPECT_DOUBLE_EQ(report.GetAverageUserStats()->GetJointSeries(0)->GetSessionStat(0), (a + b) / 2);

  // The deep copy leaves the average out on request and owns its own users.
  SimulationReport copy(&report, true);
  EXPECT_EQ(copy.GetName(), "");
  EXPECT_EQ(copy.GetUserList(), (std::vector<std::string>{"A", "B"}));
  EXPECT_NE(copy.GetUserStats(0), report.GetUserStats(0));
  SimulationReport whole(&report, false);
  EXPECT_EQ(whole.GetNumUserStats(), 3u);
  EXPECT_EQ(whole.GetAverageUserStats(), nullptr);

  // A first user without series has no joints.
  SimulationReport bare("bare");
  bare.AddUserStats(new DataUserStats("nobody"));
  EXPECT_TRUE(bare.GetJointList().empty());
  EXPECT_EQ(SimulationReport::GetMetricsList(),
            (std::vector<std::string>{"Net Torque", "Comfort Factor", "Anti-comfort Torque Factor",
                                      "Kinetic Energy", "Potential Energy", "Mechanical Energy"}));
}

// Averaging users whose joints do not match stops with a fatal message; a handler that returns to
// the host leaves the report as it was, without an average, and nothing of the half-made average
// allocated (the sanitizer build reports it at exit otherwise).
TEST(SimulationReport, AFatalMessageWhileAveragingLeavesNoAverageBehind) {
  ReportFixture f;
  struct Case {
    std::vector<std::string> first, second;
    const char* message;
  } cases[] = {
      {{"neck", "knee"}, {"neck"}, "0825"},         // the second user has fewer joints
      {{"neck", "knee"}, {"neck", "hip"}, "0595"},  // a joint of another name, met half-way
  };
  for (const Case& c : cases) {
    SimulationReport report("unmatched");
    report.AddUserStats(MakeUser("A", c.first, 4, 1.0));
    report.AddUserStats(MakeUser("B", c.second, 4, 2.0));
    EXPECT_TRUE(kestrumtest::StopsWith([&] { report.ComputeAverage(); }, c.message)) << c.message;
    EXPECT_EQ(report.GetUserList(), (std::vector<std::string>{"A", "B"})) << c.message;
    EXPECT_EQ(report.GetAverageUserStats(), nullptr) << c.message;
  }
}

// A report file around one user whose joint session is given.
std::string UserFile(const std::string& session, const char* numJoints = "1") {
  return std::string(
             "<SimulationReport name=\"r\" numUsers=\"1\"><UserStats user=\"u\">"
             "<SimulationDuration sec=\"2\"/><JointSessions numJoints=\"") +
         numJoints + "\">" + session + "</JointSessions></UserStats></SimulationReport>";
}

std::string Session(const std::string& data, const char* numData = "2", const char* width = "7") {
  return std::string(
             "<JointSession jointName=\"neck\"><SessionDuration sec=\"0.3\"/>"
             "<SessionData numData=\"") +
         numData + "\" numStatsPerData=\"" + width + "\">" + data + "</SessionData></JointSession>";
}

std::string WithoutName(std::string text) {
  const std::string name = " name=\"r\"";
  return text.replace(text.find(name), name.size(), "");
}

struct MalformedCase {
  std::string text;
  bool loads;
  const char* message;  // logged, or empty
  unsigned users;       // users held afterwards
};

TEST(SimulationReport, MalformedReportsAreRefusedWithTheirMessages) {
  const std::string twoSamples = "<Data>1,2,3,4,5,6,7,\n8,9,10,11,12,13,14,</Data>";
  const MalformedCase cases[] = {
      {"<SimulationReport", false, "", 0},
      {"<SimulationReport name=\"r\" numUsers=\"0\"/>", false, "", 0},
      {"<SimulationReport name=\"r\" numUsers=\"x\"><UserStats/></SimulationReport>", false, "", 0},
      {"<SimulationReport name=\"r\" numUsers=\"3\"><UserStats/><UserStats/></SimulationReport>",
       false, "0599", 0},
      {"<SimulationReport name=\"r\" numUsers=\"1\"><UserStats user=\"u\"/></SimulationReport>",
       false, "", 1},
      {UserFile(Session(twoSamples), "0"), false, "", 1},
      // Joint counts that are no count of the sessions there (one beyond an int read as none,
      // and a user without joints was saved that did not read back).
      {UserFile(Session(twoSamples), "2"), false, "0897", 1},
      {UserFile(Session(twoSamples) + Session(twoSamples), "1"), false, "0897", 1},
      {UserFile(Session(twoSamples), "-1"), false, "0897", 1},
      {UserFile(Session(twoSamples), "4294967297"), false, "0897", 1},
      {UserFile(Session(twoSamples), "4444444444444444444444444444444444444444440"), false, "0897",
       1},
      {"<SimulationReport name=\"r\" numUsers=\"4294967297\"><UserStats/></SimulationReport>",
       false, "0599", 0},
      {"<SimulationReport name=\"r\" numUsers=\"-1\"><UserStats/></SimulationReport>", false,
       "0599", 0},
      {UserFile(Session(twoSamples, "4294967298")), false, "0759", 1},
      {UserFile(Session(twoSamples, "-2")), true, "", 1},
      {UserFile("<JointSession jointName=\"neck\"/>"), false, "", 1},
      {UserFile(Session(twoSamples, "2", "6")), false,
       "0600: incompatible report xml file parameters", 1},
      {UserFile(Session("")), false, "", 1},
      {UserFile(Session(twoSamples, "2000000000")), false, "0759", 1},
      {UserFile(Session(twoSamples, "2", "7.9")), true, "", 1},
      {UserFile(Session(twoSamples, "2", "8")), false,
       "0600: incompatible report xml file parameters", 1},
      {UserFile(Session(twoSamples, "2", "7e90")), false,
       "0600: incompatible report xml file parameters", 1},
      {WithoutName(UserFile(Session(twoSamples))), true, "0598", 1},
  };
  for (const MalformedCase& c : cases) {
    SCOPED_TRACE(c.text);
    ReportFixture f;
    std::ofstream("bad.xml") << c.text;
    SimulationReport report("before");
    report.AddUserStats(new DataUserStats("old"));
    EXPECT_EQ(report.LoadFromXmlFile("bad.xml"), c.loads);
    EXPECT_EQ(report.GetNumUserStats(), c.users);
    const std::string log = f.Log();
    if (*c.message) {
      EXPECT_NE(log.find(c.message), std::string::npos) << log;
    }
    // No other message of the reader.
    for (const char* code : {"0598", "0599", "0600", "0759", "0897"}) {
      if (std::string(c.message).rfind(code, 0) != 0) {
        EXPECT_EQ(log.find(code), std::string::npos) << code;
      }
    }
  }
}

TEST(SimulationReport, SamplesMissingFromTheDataReadAsZero) {
  ReportFixture f;
  std::ofstream("short.xml") << UserFile(Session("<Data> 1, 2,3,\n4</Data>", "3"));
  SimulationReport report("");
  ASSERT_TRUE(report.LoadFromXmlFile("short.xml"));
  const DataJointStatsSeries* series = report.GetUserStats(0)->GetJointSeries(0);
  EXPECT_EQ(series->GetDuration(), 0.3);
  EXPECT_EQ(report.GetUserStats(0)->GetSessionDuration(), 2.0);
  ASSERT_EQ(series->GetNumJointStatStructures(), 3u);
  const DataJointStats* first = series->GetJointStatStructure(0);
  EXPECT_EQ(first->GetTime(), 1.0);
  EXPECT_EQ(first->GetStat(0), 2.0);
  EXPECT_EQ(first->GetStat(1), 3.0);
  EXPECT_EQ(first->GetStat(2), 4.0);
  EXPECT_EQ(first->GetStat(3), 0.0);
  EXPECT_EQ(series->GetJointStatStructure(2)->GetTime(), 0.0);
}

TEST(SimulationReport, FileThatCannotBeWrittenIsReported) {
  ReportFixture f;
  SimulationReport report("r");
  EXPECT_FALSE(report.SaveToXmlFile("no-such-folder/report.xml"));
  EXPECT_NE(f.Log().find("0758"), std::string::npos);
}

TEST(SimulationReport, DummyDataNeedsTheHumanAndCoversItsActiveJoints) {
  ReportFixture f;
  SimulationReport orphan("dummy");
  EXPECT_TRUE(kestrumtest::StopsWith([&] { orphan.GenerateDummyData(2); }, "0588"));

  CVantorLibrary facade;
  facade.Init(0);
  const unsigned joints = facade.GetHumanModel()->GetJointManager()->GetNumJointsActive();
  SimulationReport report("dummy");
  report.GenerateDummyData(2);
  ASSERT_EQ(report.GetUserList(), (std::vector<std::string>{"User_1", "User_2", "Average"}));
  EXPECT_EQ(report.GetJointList().size(), joints);
  const DataJointStatsSeries* series = report.GetUserStats(1)->GetJointSeries(0);
  ASSERT_EQ(series->GetNumJointStatStructures(), 500u);
  EXPECT_DOUBLE_EQ(series->GetJointStatStructure(499)->GetTime(),
                   499 * KestrumObject::GetGlobalTimeStep());
  EXPECT_NEAR(report.GetUserStats(0)->GetSessionDuration(),
              499 * KestrumObject::GetGlobalTimeStep(), 1e-9);
}

// A host keeps pointers to samples while a user is sampled: one it handed to a series and one the
// series made and gave out. The report that takes the user settles the samples no one has seen;
// the two seen before it keep their place and their values, after it and after the report is
// finalised, and so does every sample's time.
TEST(SimulationReport, SamplesSeenBeforeTheReportTakesTheUserStayWhereTheyAre) {
  skeletontest::World world;
  HumanModel human;
  skeletontest::Arm arm(true, human.GetJointManager());
  DataUserStats* user = new DataUserStats("u", {"LeftElbow_joint", "LeftWrist_joint"});
  const auto sampleAt = [&](int step) {
    KestrumObject::SetGlobalTime(0.005 * step);
    user->AddCurrentStats(&human);
  };
  for (int step = 0; step < 5; ++step) sampleAt(step);
  DataJointStatsSeries* elbow = user->GetJointSeries(0);
  DataJointStatsSeries* wrist = user->GetJointSeries(1);
  const DataJointStats* seen = elbow->GetJointStatStructure(3);
  const DataJointStats seenValues(seen);
  DataJointStats* handed = new DataJointStats();
  handed->SetTime(0.025);
  for (int s = 0; s < DataJointStats::NumStats; ++s) handed->SetStat(s, 0.5 + s);
  const DataJointStats handedValues(handed);
  elbow->AddNewStats(handed);
  DataJointStats* wristHanded = new DataJointStats();
  wristHanded->SetTime(0.025);
  wrist->AddNewStats(wristHanded);
  for (int step = 6; step < 40; ++step) sampleAt(step);

  const auto expectKept = [&](const char* when) {
    SCOPED_TRACE(when);
    ASSERT_EQ(elbow->GetNumJointStatStructures(), 40u);
    EXPECT_EQ(elbow->GetJointStatStructure(3), seen);
    EXPECT_EQ(elbow->GetJointStatStructure(5), handed);
    for (int s = -1; s < DataJointStats::NumStats; ++s) {
      const auto value = [s](const DataJointStats* d) {
        return s < 0 ? d->GetTime() : d->GetStat(s);
      };
      EXPECT_EQ(value(seen), value(&seenValues)) << s;
      EXPECT_EQ(value(handed), value(&handedValues)) << s;
    }
    for (unsigned i = 0; i < 40; ++i) {
      ASSERT_DOUBLE_EQ(elbow->GetJointStatStructure(i)->GetTime(), 0.005 * i) << i;
      ASSERT_DOUBLE_EQ(wrist->GetJointStatStructure(i)->GetTime(), 0.005 * i) << i;
    }
  };
  SimulationReport report("batch");
  report.AddUserStats(user);
  expectKept("taken by the report");
  report.Finalize();
  ASSERT_EQ(report.GetUserStats(0), user);
  expectKept("finalised");
  EXPECT_DOUBLE_EQ(user->GetSessionDuration(), 0.195);
  KestrumObject::SetGlobalTime(0);
}

}  // namespace simulationreporttest
