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
    std::string refusal;
  } cases[] = {
      {batch + "--shard 1/2 --partial folder",
       "The partial folder cannot be written: it is a folder."},
      {batch + "--partial none/p.part",
       "The partial none/p.part cannot be written: its folder does not exist."},
      {batch + "--report folder",
       "The simulation report folder cannot be written: it is a folder."},
      {batch + "--design link", "The design report link cannot be written: it is a folder."},
      {batch + "--html folder/", "The results page folder/ cannot be written: it is a folder."},
      {batch + "--csv none/t.csv",
       "The results table none/t.csv cannot be written: its folder does not exist."},
      {batch + "--report p.part/r.xml",
       "The simulation report p.part/r.xml cannot be written: its folder"},
      {"--merge p.part --design folder",
       "The design report folder cannot be written: it is a folder."},
      {"--compare a.xml a.xml --csv folder",
       "The results table folder cannot be written: it is a folder."},
  };
  for (const auto& c : cases) {
    const vantor::test::HostOutcome run = RunHost(c.arguments, work.Path(), work.Path());
    EXPECT_EQ(run.status, 2) << c.arguments << "\n" << run.out << run.err;
    EXPECT_NE(run.err.find(c.refusal), std::string::npos) << c.arguments << "\n" << run.err;
    EXPECT_EQ(run.out.find("running"), std::string::npos) << c.arguments << "\n" << run.out;
    EXPECT_TRUE(fs::is_empty(work.File("folder"))) << c.arguments;
  }
}

}  // namespace
