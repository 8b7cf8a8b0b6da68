// A batch whose user's run ends in a fatal numbered error ends that user's run alone: every other
// user runs, both reports are written with them and name the user whose run ended, the terminal
// names that user with the error, and the status is 1, whatever the number of workers.
//
// The fault: the sample scenario where a user looks at the kitchen's cabinet, changed so that for a
// user who cannot see the cabinet (the low-vision user) a rule starts the tracker of the neck, a
// joint without one (error 0683). The other users look at the cabinet as usual.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "HostRun.h"
#include "Simulation/Reports/DesignReport.h"
#include "Simulation/Reports/DesignReporter.h"
#include "Simulation/Reports/ScenarioReport.h"
#include "Simulation/Reports/SimulationReport.h"
#include "TestSupport.h"

namespace {

namespace fs = std::filesystem;
using Outcome = vantor::test::HostOutcome;
using vantor::test::CopyLookScenario;
using vantor::test::ReadFile;
using vantor::test::RunHost;
using vantor::test::ScopedWorkDir;

const char* const kDefault = "UserModel6 - Default";
const char* const kLowVision = "UserModel8 - Low Vision";
const char* const kHearingLoss = "UserModel9 - Hearing Loss";
const std::string kMeaning =
    "a rule of the scenario starts the tracker of an element that has none";

std::string UserFile(const std::string& name) { return "'Data/UserModels/" + name + ".usi'"; }

// The look scenario in `folder`/Look.xml, where the low-vision user's run ends in error 0683.
void CopyFaultyScenario(const fs::path& folder) {
  CopyLookScenario(folder,
                   "<result type=\"DisplayMessage\" data1=\"The user cannot see the cabinet\" />",
                   "<result type=\"SetTrackerEnabled\" data1=\"Neck_joint\" />");
}

std::string Batch(const std::vector<std::string>& users, const std::string& outputs) {
  std::string arguments = "--batch Data/SceneModels/Kitchen.xml look/Look.xml";
  for (const std::string& user : users) arguments += " " + UserFile(user);
  return arguments + " " + outputs;
}

// The time or -1 (failed) the design report gives the user for the look scenario; -2 when the
// user is not in it.
double DesignResult(const std::string& path, const std::string& user) {
  DesignReporter reporter;
  EXPECT_TRUE(reporter.ParseReportFromXml(path)) << path;
  if (reporter.GetNumReports() != 1) return -3.0;
  const ScenarioReport* look = reporter.GetReport(0u)->GetScenarioReport("Look");
  if (!look) return -3.0;
  double duration = -1.0;
  if (!look->GetDurationResult(user, duration)) return -2.0;
  return look->HasSucceeded(user) ? duration : -1.0;
}

TEST(SimulationHostBatch, AUsersFatalErrorEndsThatUserAloneAndTheOthersRun) {
  ScopedWorkDir work;
  const fs::path folder = work.Path();
  CopyFaultyScenario(folder / "look");

  // The default user alone, for the time its run gives.
  const Outcome alone =
      RunHost(Batch({kDefault}, "--report alone-r.xml --design alone-d.xml"), folder, folder);
  ASSERT_EQ(alone.status, 0) << alone.out << alone.err;
  const double defaultAlone = DesignResult((folder / "alone-d.xml").string(), kDefault);
  ASSERT_GT(defaultAlone, 0.0) << ReadFile((folder / "alone-d.xml").string());

  struct Case {
    std::vector<std::string> users;
    std::string jobs;
    std::vector<std::string> finished;  // in the reports, with their results
    std::string ended;                  // the user whose run the error ended
    std::string position;               // its place in the batch
  };
  const std::vector<Case> cases = {
      {{kDefault, kLowVision, kHearingLoss}, "1", {kDefault, kHearingLoss}, kLowVision, "[2/3]"},
      {{kDefault, kLowVision, kHearingLoss}, "3", {kDefault, kHearingLoss}, kLowVision, "[2/3]"},
      {{kLowVision, kDefault}, "2", {kDefault}, kLowVision, "[1/2]"},
  };
  for (const Case& c : cases) {
    const std::string context = c.position + " " + c.ended + " --jobs " + c.jobs;
    fs::remove(folder / "r.xml");
    fs::remove(folder / "d.xml");
    const Outcome outcome =
        RunHost(Batch(c.users, "--report r.xml --design d.xml --jobs " + c.jobs), folder, folder);
    EXPECT_EQ(outcome.status, 1) << context << "\n" << outcome.out << outcome.err;
    // The error with its meaning, and the user it ended on the terminal.
    EXPECT_NE(outcome.err.find("vantor-sim: ERROR 0683: " + kMeaning +
                               "\n  scenario file \"look/Look.xml\"\n"),
              std::string::npos)
        << context << "\n"
        << outcome.err;
    EXPECT_NE(outcome.out.find(c.position + " " + c.ended +
                               ": ended by the fatal error 0683: " + kMeaning + "\n"),
              std::string::npos)
        << context << "\n"
        << outcome.out;
    for (const std::string& user : c.finished)
      EXPECT_NE(outcome.out.find(user + ": succeeded in "), std::string::npos) << context << "\n"
                                                                               << outcome.out;
    EXPECT_NE(outcome.out.find("Batch finished: " + std::to_string(c.finished.size()) + " of " +
                               std::to_string(c.users.size()) +
                               " users succeeded, 1 was ended by a fatal error or a signal\n"
                               "Simulation report: r.xml\nDesign report: d.xml\n"),
              std::string::npos)
        << context << "\n"
        << outcome.out;

    // The design report reads as any other: each other user with the time it gets alone, the
    // ended user failed; --compare reads it and shows the ended user.
    const std::string design = (folder / "d.xml").string();
    for (const std::string& user : c.finished)
      EXPECT_DOUBLE_EQ(DesignResult(design, user), defaultAlone) << context << " " << user;
    EXPECT_EQ(DesignResult(design, c.ended), -1.0) << context;
    const Outcome compared = RunHost("--compare d.xml d.xml", folder, folder);
    EXPECT_EQ(compared.status, 0) << context << "\n" << compared.out << compared.err;
    EXPECT_NE(compared.out.find(c.ended), std::string::npos) << context << "\n" << compared.out;

    // The simulation report holds the other users (and their average) in the batch's order and
    // reads back; both reports name the ended user and the error in a comment.
    const std::string text = ReadFile((folder / "r.xml").string());
    const std::string note = "The run of the user \"" + c.ended + "\"";
    EXPECT_NE(text.find(note), std::string::npos) << context << "\n" << text;
    EXPECT_NE(text.find("fatal error 0683"), std::string::npos) << context << "\n" << text;
    EXPECT_NE(ReadFile(design).find(note), std::string::npos) << context;
    EXPECT_EQ(text.find("<UserStats user=\"" + c.ended), std::string::npos) << context;
    SimulationReport report("");
    EXPECT_TRUE(report.LoadFromXmlFile((folder / "r.xml").string().c_str())) << context;
    std::vector<std::string> users = c.finished;
    users.push_back("Average");
    EXPECT_EQ(report.GetUserList(), users) << context;
  }
}

// The results page and table of a batch where a fatal error ended a user's run: the page carries
// the note that names the user and the error, the table gives that user as failed with the error
// as the reason, and the finished user as usual.
TEST(SimulationHostBatch, AUsersFatalErrorShowsOnTheResultsPageAndInTheTable) {
  ScopedWorkDir work;
  const fs::path folder = work.Path();
  CopyFaultyScenario(folder / "look");
  const Outcome outcome = RunHost(
      Batch({kDefault, kLowVision}, "--report r.xml --design d.xml --html p.html --csv t.csv"),
      folder, folder);
  EXPECT_EQ(outcome.status, 1) << outcome.out << outcome.err;
  EXPECT_NE(outcome.out.find("Results page: p.html\nResults table: t.csv\n"), std::string::npos)
      << outcome.out;
  const std::string page = ReadFile((folder / "p.html").string());
  EXPECT_NE(page.find("<p class=\"note\">The run of the user &quot;" + std::string(kLowVision) +
                      "&quot;"),
            std::string::npos)
      << page;
  const std::string table = ReadFile((folder / "t.csv").string());
  EXPECT_NE(table.find("Look,," + std::string(kDefault) + ",succeeded,"), std::string::npos)
      << table;
  EXPECT_NE(table.find("Look,," + std::string(kLowVision) +
                       ",failed,0,ended by the fatal error 0683: " + kMeaning +
                       std::string(13, ',') + "none,no" + std::string(4, ',') + "\r\n"),
            std::string::npos)
      << table;
}

// A report that cannot be written once the error has ended a run says so, the other report is
// still written, and the status stays 1.
TEST(SimulationHostBatch, AReportThatCannotBeWrittenAfterAFatalErrorSaysSo) {
  ScopedWorkDir work;
  const fs::path folder = work.Path();
  CopyFaultyScenario(folder / "look");
  // A folder that cannot hold a report is refused before any user runs, so the disk fills up
  // under the simulation report's text alone while it is written (tests/faults).
  const char* loaded = std::getenv("LD_PRELOAD");
  const std::string faults = "LD_PRELOAD='" +
                             std::string(loaded && *loaded ? std::string(loaded) + ":" : "") +
                             BATCH_FAULTS + "' VANTOR_FAULT_FULL=/.r.xml.";
  const Outcome outcome = RunHost(Batch({kDefault, kLowVision}, "--report r.xml --design d.xml"),
                                  folder, folder, faults);
  EXPECT_EQ(outcome.status, 1) << outcome.out << outcome.err;
  EXPECT_NE(outcome.err.find("The simulation report r.xml cannot be written: No space left on "
                             "device\n"),
            std::string::npos)
      << outcome.err;
  EXPECT_FALSE(fs::exists(folder / "r.xml"));
  EXPECT_NE(outcome.out.find("Design report: d.xml\n"), std::string::npos) << outcome.out;
  EXPECT_EQ(outcome.out.find("Simulation report:"), std::string::npos) << outcome.out;
  EXPECT_GT(DesignResult((folder / "d.xml").string(), kDefault), 0.0);
  // The shares follow the outputs' lines.
  EXPECT_NE(outcome.out.find("Design report: d.xml\nUsers who succeeded"), std::string::npos)
      << outcome.out;
}

}  // namespace
