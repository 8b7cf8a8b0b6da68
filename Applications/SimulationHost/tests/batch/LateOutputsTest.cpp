// The reports a batch writes once its users have run, checked against the files the users' runs
// read: no bundled scenario reads a file first while its users run (the core reads the human's,
// the scene's and the scenario's files before the first user runs), so the refusal is driven here
// with the list of files read that such a run would leave.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "HostRun.h"
#include "TestSupport.h"
#include "cli/HostOutputs.h"

namespace {

namespace fs = std::filesystem;
using vantor::test::Count;
using vantor::test::ReadFile;
using vantor::test::ScopedWorkDir;

struct Written {
  int status = -1;
  std::string terminal;
  std::string errors;
  int reportWrites = 0;
  int designWrites = 0;
};

// Writes the two reports as the batch does, each writer leaving its name in its file.
Written WriteReports(const std::string& report, const std::string& design,
                     const std::vector<host::RunFile>& reads) {
  Written written;
  auto writer = [](const std::string& path, const std::string& text, int& calls) {
    return [&path, text, &calls](std::string& reason) {
      ++calls;
      std::ofstream out(path);
      out << text;
      out.close();
      if (out.fail()) reason = "the text did not reach the file";
      return !out.fail();
    };
  };
  std::ostringstream terminal;
  std::ostringstream errors;
  written.status = host::WriteLateOutputs(
      {{"simulation report", report, writer(report, "<SimulationReport/>", written.reportWrites)},
       {"design report", design, writer(design, "<DesignReport/>", written.designWrites)}},
      reads, terminal, errors);
  written.terminal = terminal.str();
  written.errors = errors.str();
  return written;
}

// A report that would overwrite a file the users' runs read is
// refused alone: the other report is written and named, the file read keeps its text, the
// refusal names the refused report and the file, and the status is 2. Either report may be the
// refused one.
TEST(SimulationHostLateOutputs, AReportOverAFileTheUsersReadIsRefusedAloneWithStatus2) {
  ScopedWorkDir work;
  const fs::path folder = fs::canonical(work.Path());
  const std::string posture = (folder / "Posture.xml").string();
  const std::string report = (folder / "report.xml").string();
  const std::string design = (folder / "design.xml").string();
  const std::vector<host::RunFile> reads = {{"the scene file", (folder / "Scene.xml").string()},
                                            {"", posture}};
  struct Case {
    bool reportRefused;
  };
  for (const Case& c : {Case{true}, Case{false}}) {
    SCOPED_TRACE(c.reportRefused ? "simulation report refused" : "design report refused");
    fs::remove(report);
    fs::remove(design);
    std::ofstream(posture) << "<poses/>\n";
    const std::string refusedPath = posture;
    const std::string keptPath = c.reportRefused ? design : report;
    const std::string refused = c.reportRefused ? "simulation report" : "design report";
    const std::string kept = c.reportRefused ? "Design report" : "Simulation report";

    const Written written = c.reportRefused ? WriteReports(posture, design, reads)
                                            : WriteReports(report, posture, reads);
    EXPECT_EQ(written.status, 2);
    EXPECT_EQ(ReadFile(posture), "<poses/>\n");
    EXPECT_EQ(c.reportRefused ? written.reportWrites : written.designWrites, 0);
    EXPECT_TRUE(fs::exists(keptPath));
    EXPECT_NE(ReadFile(keptPath), "");
    EXPECT_EQ(written.terminal, kept + ": " + keptPath + "\n");
    EXPECT_EQ(written.errors, "The " + refused + " " + refusedPath + " would overwrite " +
                                  refusedPath + ", a file the run reads: name another file." +
                                  " The users' runs read it: the " + refused +
                                  " is not written.\n");
  }
}

// A file the users' runs read that is reached by another spelling or a link is the same file; a
// report over none of them is written with status 0, and one that cannot be written gives 1.
TEST(SimulationHostLateOutputs, TheSameFileHoweverSpelledIsRefusedAndOthersAreWritten) {
  ScopedWorkDir work;
  const fs::path folder = fs::canonical(work.Path());
  fs::create_directories(folder / "poses");
  const std::string posture = (folder / "poses" / "Posture.xml").string();
  std::ofstream(posture) << "<poses/>\n";
  fs::create_symlink(folder / "poses" / "Posture.xml", folder / "link.xml");
  const std::vector<host::RunFile> reads = {{"", posture}};
  const std::string design = (folder / "design.xml").string();

  for (const std::string& spelling : {(folder / "poses" / ".." / "poses" / "Posture.xml").string(),
                                      (folder / "link.xml").string()}) {
    SCOPED_TRACE(spelling);
    const Written written = WriteReports(spelling, design, reads);
    EXPECT_EQ(written.status, 2);
    EXPECT_EQ(written.reportWrites, 0);
    EXPECT_EQ(ReadFile(posture), "<poses/>\n");
    EXPECT_EQ(Count(written.errors, "would overwrite " + posture), 1) << written.errors;
    EXPECT_EQ(written.terminal, "Design report: " + design + "\n");
  }

  const std::string report = (folder / "report.xml").string();
  const Written both = WriteReports(report, design, reads);
  EXPECT_EQ(both.status, 0);
  EXPECT_EQ(both.errors, "");
  EXPECT_EQ(both.terminal, "Simulation report: " + report + "\nDesign report: " + design + "\n");

  const std::string nowhere = (folder / "no such folder" / "report.xml").string();
  const Written failed = WriteReports(nowhere, design, reads);
  EXPECT_EQ(failed.status, 1);
  EXPECT_EQ(failed.terminal, "Design report: " + design + "\n");
  EXPECT_EQ(failed.errors, "The simulation report " + nowhere +
                               " cannot be written: the text did not reach the file\n");
}

}  // namespace
