// Readers of outside text files that read numbers without the XML helper: a number that is not
// finite ("inf", "nan", "1e999") is never kept and never replaced without a word; the warning
// "0891" names the file and where in it the number stood.
#include <cmath>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Body/DataJointStats.h"
#include "Body/DataJointStatsSeries.h"
#include "Foundation/KestrumObject.h"
#include "Human/Cognition/CognitiveACTR.h"
#include "Human/Model/DataUserStats.h"
#include "Motion/ReachEnvelop.h"
#include "Motion/Walk/GaitCycle.h"
#include "Simulation/Reports/SimulationReport.h"
#include "TestSupport.h"

namespace {

const double kFront[3] = {1.0, 0.0, 0.0};
const double kUp[3] = {0.0, 0.0, 1.0};

// A complete Log3D line whose second point is (4, y, 6); every status number is 1.
std::string Log3DLine(const std::string& y) {
  std::string line = "\t\t\t1";
  const std::string points[3] = {"1\t2\t3", "4\t" + y + "\t6", "7\t8\t9"};
  for (const std::string& point : points) line += "\t\t\t\t1\t1\t1\t1\t1\t1\t" + point;
  return line + "\t\n";
}

// One frame of a motion capture with the given left femur line, then the other 28 segments.
std::string CaptureText(const std::string& femur) {
  std::string text = "# comment\n:DEGREES\n1\n" + femur + "\nltibia 4\nlfoot 5 6\n";
  for (int s = 0; s < 26; ++s) text += "root 0 0 0 0 0 0\n";
  return text;
}

std::string ReportText(const std::string& value) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
         "<SimulationReport name=\"r\" numUsers=\"1\"><UserStats user=\"u\">"
         "<JointSessions numJoints=\"1\"><JointSession idx=\"0\" jointName=\"neck\">"
         "<SessionData numData=\"2\" numStatsPerData=\"7\"><Data>\n"
         "0, 1, 2, 3, 4, 5, 6,\n0.1, " +
         value +
         ", 2, 3, 4, 5, 6,\n</Data></SessionData></JointSession></JointSessions></UserStats>"
         "</SimulationReport>\n";
}

struct Reader {
  const char* name;
  const char* file;
  std::function<std::string(const std::string& value)> text;
  // Where the warning says the number stood, after the file's name.
  const char* place;
  // Reads the file and says what it kept, for the expected and the actual result alike.
  std::function<std::string()> read;
  const char* kept;
};

std::string Joined(const std::vector<double>& values) {
  std::string text;
  for (double v : values) text += (text.empty() ? "" : " ") + std::to_string(v);
  return text;
}

const Reader kReaders[] = {
    {"Log3D motion log", "reach.log",
     [](const std::string& v) { return Log3DLine(v) + Log3DLine("5"); },
     "\", line 1: the y of point 2",
     [] {
       ReachEnvelop envelope("arm");
       testing::internal::CaptureStdout();
       envelope.ParseFile_Log3D("reach.log", true);
       testing::internal::GetCapturedStdout();
       std::vector<double> ys;
       for (unsigned i = 0; i < envelope.GetNumRecords(); ++i)
         ys.push_back(envelope.GetRecord(i)->m_points[1][1]);
       return Joined(ys);
     },
     "5.000000"},
    {"motion capture", "walk.amc",
     [](const std::string& v) { return CaptureText("lfemur 1 " + v + " 3"); },
     "\", line 4: value 2 of \"lfemur\"",
     [] {
       GaitCycle cycle("table.txt", "walk.amc");
       const std::string table = vantor::test::ReadFile("table.txt");
       return table.substr(table.find('\n') + 1, 13);
     },
     "0\t1\t0\t3\t4\t5\t6"},
    {"gait input data", "angles.txt", [](const std::string& v) { return "1.5, " + v + ", 3.5"; },
     "\": value 2 of the input \"X\"",
     [] {
       GaitCycle cycle("c", nullptr, kFront, kUp, kUp);
       const bool complete = cycle.AddDataFromFile("angles.txt", "X", 3, 0.0);
       std::vector<double> values;
       for (unsigned i = 0; i < cycle.GetNumInputData(); ++i)
         values.push_back(cycle.GetInputValue(i));
       return std::string(complete ? "complete " : "cut ") + Joined(values);
     },
     "cut 1.500000"},
    {"report samples", "report.xml", ReportText,
     "\": the text of the element \"Data\", value 2 of sample 2 of the joint \"neck\"",
     [] {
       SimulationReport report("r");
       const bool loaded = report.LoadFromXmlFile("report.xml");
       const DataJointStatsSeries* series = report.GetUserStats(0u)->GetJointSeries(0);
       const DataJointStats* sample = series->GetJointStatStructure(1);
       return std::string(loaded ? "loaded " : "refused ") +
              Joined({sample->GetTime(), sample->GetStat(DataJointStats::Stat(0)),
                      sample->GetStat(DataJointStats::Stat(1))});
     },
     "loaded 0.100000 0.000000 2.000000"},
    {"cognitive results", "results.tmp", [](const std::string& v) { return "1.5\n" + v + "\n2\n"; },
     "\", line 2",
     [] {
       std::vector<double> times;
       CognitiveACTR::ReadResults("results.tmp", times);
       return Joined(times);
     },
     "1.500000"},
};

TEST(NotFiniteNumbers, EveryReaderOfTextFilesRefusesThemWhereTheyStand) {
  for (const Reader& reader : kReaders) {
    for (const std::string value : {"inf", "nan", "1e999", "-inf"}) {
      SCOPED_TRACE(std::string(reader.name) + " with " + value);
      vantor::test::ScopedWorkDir dir;
      KestrumObject::Initialize();
      std::ofstream(reader.file, std::ios::binary) << reader.text(value);
      EXPECT_EQ(reader.read(), reader.kept);
      const std::string log = vantor::test::ReadFile(dir.File("Kestrum.log"));
      const std::string warning = "WARNING 0891: \"";
      const std::size_t at = log.find(warning);
      ASSERT_NE(at, std::string::npos) << log;
      const std::string message = log.substr(at, log.find('\n', at) - at);
      EXPECT_NE(message.find(std::string(reader.file) + reader.place + " holds \"" + value +
                             "\", which is not a finite number"),
                std::string::npos)
          << message;
    }
  }
}

}  // namespace
