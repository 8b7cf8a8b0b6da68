// Design reports: scenario results and their extremes, reading design report files, and the
// comparisons across designs.
#include "Simulation/Reports/DesignReporter.h"

#include <fstream>
#include <set>
#include <string>

#include <gtest/gtest.h>

#include "Foundation/KestrumObject.h"
#include "Simulation/Reports/DesignReport.h"
#include "Simulation/Reports/ScenarioReport.h"
#include "TestSupport.h"
#include "tests/support/FatalMessages.h"

namespace designreportertest {

using Names = std::set<std::string>;

struct DesignFixture {
  DesignFixture() { KestrumObject::Initialize(); }
  // Writes the file and reads it into the reporter.
  bool Parse(const std::string& file, const std::string& text) {
    std::ofstream(file) << text;
    return reporter.ParseReportFromXml(file);
  }
  std::string Log() const { return vantor::test::ReadFile(dir.File("Kestrum.log")); }
  vantor::test::ScopedWorkDir dir;
  DesignReporter reporter;
};

// A design with one scenario S and the results given as Result elements.
std::string Design(const std::string& name, const std::string& results) {
  return "<DesignReport name=\"" + name +
         "\"><ScenarioReport name=\"S\" description=\"Open the door\">" + results +
         "</ScenarioReport></DesignReport>";
}

std::string Result(const std::string& vum, const std::string& duration) {
  return "<Result VUM=\"" + vum + "\" duration=\"" + duration + "\"/>";
}

TEST(ScenarioReport, ExtremesCountOnlySuccessfulRuns) {
  KestrumObject::Initialize();
  ScenarioReport report("S", "d");
  EXPECT_EQ(report.GetMinDuration(), -1);
  EXPECT_EQ(report.GetMaxDuration(), -1);
  report.AddDurationResult("B", -1, false);
  EXPECT_EQ(report.GetMinDuration(), -1);
  EXPECT_EQ(report.GetMaxDuration(), -1);
  report.AddDurationResult("A", 0, true);  // a run of 0 s: a minimum, not a maximum
  EXPECT_EQ(report.GetMinDuration(), 0);
  EXPECT_EQ(report.GetMaxDuration(), -1);
  report.AddDurationResult("C", 12.5, true);
  report.AddDurationResult("D", 3.25, true);
  EXPECT_EQ(report.GetMinDuration(), 0);
  EXPECT_EQ(report.GetMaxDuration(), 12.5);
  double out = 0;
  EXPECT_FALSE(report.GetDurationResult("Z", out));
  EXPECT_EQ(out, -1);
  EXPECT_TRUE(report.GetDurationResult("B", out));
  EXPECT_EQ(out, -1);
  EXPECT_FALSE(report.HasSucceeded("B"));
  EXPECT_FALSE(report.HasSucceeded("Z"));
  EXPECT_EQ(report.GetVUMList(), (Names{"A", "B", "C", "D"}));
  EXPECT_TRUE(kestrumtest::StopsWith([&] { report.AddDurationResult("A", 1, true); }, "0751"));
  report.Clear();
  EXPECT_TRUE(report.GetVUMList().empty());

  DesignReport design("D");
  design.AddScenarioReport(new ScenarioReport("S", ""));
  EXPECT_TRUE(kestrumtest::StopsWith([&] { design.AddScenarioReport(new ScenarioReport("S", "")); },
                                     "0750"));
}

TEST(DesignReporter, ReadsADesignAndAnswersItsLookUps) {
  DesignFixture f;
  ASSERT_TRUE(f.Parse("d.xml", Design("D", Result("A", "12.5") + Result("B", "Failed"))));
  ASSERT_EQ(f.reporter.GetNumReports(), 1u);
  DesignReport* design = f.reporter.GetReport("D");
  ASSERT_EQ(design, f.reporter.GetReport(0u));
  EXPECT_EQ(f.reporter.GetReport(1u), nullptr);
  EXPECT_EQ(design->ToStr(),
            "DesignReport:D\n\tScenarioReport:S\n\t\tVUM:A, Duration:12.5\n"
            "\t\tVUM:B, Duration:-1\n");
  EXPECT_EQ(design->GetScenarioDescription("S"), "Open the door");
  EXPECT_EQ(design->GetScenarioDescription("T"), "");
  EXPECT_EQ(design->GetDuration("S", "B"), -1);
  EXPECT_EQ(design->GetDuration("T", "A"), -1);
  EXPECT_EQ(design->GetVUMList("S"), (Names{"A", "B"}));
  EXPECT_TRUE(design->HasSucceeded("S", "A"));
  EXPECT_FALSE(design->HasSucceeded("S", "B"));
  EXPECT_EQ(design->GetMinDuration("S"), 12.5);
  EXPECT_EQ(design->GetMaxDuration("T"), -1);
  const std::string log = f.Log();
  const std::size_t parsing = log.find(" \tParsing design report file \"d.xml\"...");
  ASSERT_NE(parsing, std::string::npos);
  EXPECT_NE(log.find(" \t Completed!\n", parsing), std::string::npos);

  // A design without scenarios is a design too.
  EXPECT_TRUE(f.Parse("e.xml", "<DesignReport name=\"E\"/>"));
  EXPECT_EQ(f.reporter.GetReport("E")->GetNumScenarios(), 0u);
}

TEST(DesignReporter, ComparesAScenarioAcrossDesigns) {
  DesignFixture f;
  EXPECT_TRUE(f.reporter.GetVUMList("S").empty());
  EXPECT_EQ(f.reporter.GetMinDuration("S"), -1);
  ASSERT_TRUE(f.Parse("one.xml", Design("One", Result("A", "4") + Result("B", "9"))));
  ASSERT_TRUE(f.Parse("two.xml", Design("Two", Result("B", "2") + Result("C", "Failed"))));
  EXPECT_EQ(f.reporter.GetVUMList("S"), (Names{"B"}));
  EXPECT_EQ(f.reporter.GetMinDuration("S"), 2);
  EXPECT_EQ(f.reporter.GetMaxDuration("S"), 9);
  EXPECT_EQ(f.reporter.GetScenarioList(), (Names{"S"}));

  // A design without the scenario empties the common VUM list but not the extremes.
  ASSERT_TRUE(f.Parse("three.xml",
                      "<DesignReport name=\"Three\"><ScenarioReport name=\"T\"/></DesignReport>"));
  EXPECT_TRUE(f.reporter.GetVUMList("S").empty());
  EXPECT_EQ(f.reporter.GetMaxDuration("S"), 9);
  EXPECT_EQ(f.reporter.GetScenarioList(), (Names{"S", "T"}));
  EXPECT_EQ(f.reporter.GetMinDuration("T"), -1);
}

struct BadDesign {
  std::string text;
  const char* messages[2];  // logged, in order
  bool kept;                // the design is held afterwards
};

TEST(DesignReporter, MalformedDesignReportsGiveTheirMessages) {
  const BadDesign cases[] = {
      {"<DesignReport name=", {"0752: Could not parse file!", ""}, false},
      {"<Design name=\"X\"/>",
       {"0753: \"DesignReport\" element not found in xml file!", ""},
       false},
      {"<DesignReport name=\"X\"><ScenarioReport name=\"S\"/><ScenarioReport name=\"S\"/>"
       "</DesignReport>",
       {"0756", "0755"},
       false},
      // A repeated VUM is skipped; the first result stands and the design is kept.
      {Design("X", Result("A", "3") + Result("A", "Failed") + Result("B", "1")),
       {"0757", ""},
       true},
  };
  for (const BadDesign& c : cases) {
    SCOPED_TRACE(c.text);
    DesignFixture f;
    EXPECT_EQ(f.Parse("bad.xml", c.text), c.kept);
    EXPECT_EQ(f.reporter.GetNumReports(), c.kept ? 1u : 0u);
    const std::string log = f.Log();
    const std::size_t first = log.find(c.messages[0]);
    EXPECT_NE(first, std::string::npos) << log;
    if (*c.messages[1]) {
      EXPECT_LT(first, log.find(c.messages[1], first)) << log;
    }
    if (c.kept) {
      EXPECT_EQ(f.reporter.GetReport("X")->GetDuration("S", "A"), 3);
      EXPECT_TRUE(f.reporter.GetReport("X")->HasSucceeded("S", "A"));
      EXPECT_EQ(f.reporter.GetReport("X")->GetVUMList("S"), (Names{"A", "B"}));
    }
  }
}

TEST(DesignReporter, ASecondDesignOfTheSameNameIsRefused) {
  DesignFixture f;
  const std::string text = Design("D", Result("A", "1"));
  ASSERT_TRUE(f.Parse("d.xml", text));
  EXPECT_FALSE(f.Parse("d.xml", text));
  EXPECT_EQ(f.reporter.GetNumReports(), 1u);
  const std::string log = f.Log();
  EXPECT_LT(log.find("0749"), log.find("0755"));

  // Handed over directly: refused, and the caller keeps the report.
  DesignReport own("D");
  EXPECT_FALSE(f.reporter.AddReport(&own));
  EXPECT_EQ(f.reporter.GetNumReports(), 1u);
  f.reporter.Clear();
  EXPECT_EQ(f.reporter.GetNumReports(), 0u);
  EXPECT_EQ(f.reporter.GetReport("D"), nullptr);
}

}  // namespace designreportertest
