// An output that cannot be written (a folder, a file in a folder that does not exist) is refused
// before any user runs, with status 2 and a message naming it: a report, the page and the table
// of a batch, a shard's partial, a merge's reports and a comparison's table alike.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "HostRun.h"
#include "TestSupport.h"

namespace {

namespace fs = std::filesystem;
using vantor::test::RunHost;
using vantor::test::ScopedWorkDir;

TEST(UnwritableOutputs, AreRefusedBeforeAnyUserRuns) {
  ScopedWorkDir work;
  fs::create_directories(work.File("folder"));
  fs::create_symlink("folder", work.File("link"));
  std::ofstream(work.File("p.part")) << "not read";
  std::ofstream(work.File("a.xml")) << "<DesignReport name=\"a\"/>";
  const std::string batch =
      "--batch Data/SceneModels/Kitchen.xml Data/Scenarios/LookAtObject.xml "
      "'Data/UserModels/UserModel6 - Default.usi' ";
  const struct {
    std::string arguments;
    std::string output;  // what the output is
    std::string path;    // its path in the work folder
    std::string why;
  } cases[] = {
      {batch + "--shard 1/2 --partial folder", "partial", "folder", "it is a folder."},
      {batch + "--partial none/p.part", "partial", "none/p.part", "its folder does not exist."},
      {batch + "--report folder", "simulation report", "folder", "it is a folder."},
      {batch + "--design link", "design report", "link", "it is a folder."},
      {batch + "--html folder/", "results page", "folder/", "it is a folder."},
      {batch + "--csv none/t.csv", "results table", "none/t.csv", "its folder does not exist."},
      {batch + "--report p.part/r.xml", "simulation report", "p.part/r.xml", "its folder /"},
      {"--merge p.part --design folder", "design report", "folder", "it is a folder."},
      {"--compare a.xml a.xml --csv folder", "results table", "folder", "it is a folder."},
  };
  for (const auto& c : cases) {
    const vantor::test::HostOutcome run = RunHost(c.arguments, work.Path(), work.Path());
    EXPECT_EQ(run.status, 2) << c.arguments << "\n" << run.out << run.err;
    // The output as given, or by its whole path where the host went into its run folder.
    const std::string refusal = " cannot be written: " + c.why;
    const std::string given = "The " + c.output + " " + c.path + refusal;
    const std::string whole = "The " + c.output + " " + work.Path() + "/" + c.path + refusal;
    EXPECT_TRUE(run.err.find(given) != std::string::npos ||
                run.err.find(whole) != std::string::npos)
        << given << "\n"
        << run.err;
    EXPECT_EQ(run.out.find("running"), std::string::npos) << c.arguments << "\n" << run.out;
    EXPECT_TRUE(fs::is_empty(work.File("folder"))) << c.arguments;
  }
}

}  // namespace
