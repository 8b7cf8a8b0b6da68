// The person a user model describes reaches the batch's analysis as the user's run read it: through
// the worker that ran the user and the shard's partial, so that a merge reports each user by the
// body and the mobility aid it was simulated with, even where the user model is no longer there to
// be read.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>

#include "HostRun.h"
#include "TestSupport.h"

namespace {

namespace fs = std::filesystem;
using vantor::test::ReadFile;
using vantor::test::RunHost;
using vantor::test::ScopedWorkDir;
using vantor::test::SourceDir;

// An age written as a decimal of whole years, which the run reads as 40.
TEST(PersonOfTheRun, AMergeGivesThePersonItsRunReadThoughTheUserModelIsGone) {
  ScopedWorkDir work;
  const fs::path folder = work.Path();
  const std::string text = vantor::test::DefaultUserWith(
      "  <person sex=\"male\" age=\"40.0\"><stature value=\"1.62\" unit=\"m\"/>"
      "<mass value=\"70\" unit=\"kg\"/><mobilityAid value=\"walker\"/></person>\n"
      "  <population name=\"Test people\" size=\"20\" seed=\"5\" index=\"3\">"
      "<draw name=\"shoulderFlexion\" value=\"151.2\" unit=\"deg\"/></population>\n");
  std::ofstream(folder / "Forty.usi") << text;
  fs::copy_file(fs::path(SourceDir()) / "Data/UserModels/UserModel6 - Default.usi",
                folder / "Plain.usi");

  const vantor::test::HostOutcome batch = RunHost(
      "--batch Data/SceneModels/Kitchen.xml Data/Scenarios/LookAtObject.xml Forty.usi "
      "Plain.usi --jobs 2 --shard 1/1 --partial p.part",
      folder, folder);
  ASSERT_EQ(batch.status, 0) << batch.out << batch.err;
  fs::rename(folder / "Forty.usi", folder / "Gone.usi");
  const vantor::test::HostOutcome merge =
      RunHost("--merge p.part --report r.xml --design d.xml --csv t.csv", folder, folder);
  ASSERT_EQ(merge.status, 0) << merge.out << merge.err;

  const std::string table = ReadFile((folder / "t.csv").string());
  EXPECT_NE(table.find(",shoulderFlexion\r\n"), std::string::npos) << table;
  EXPECT_NE(table.find("\r\nLookAtObject,,Forty,succeeded,"), std::string::npos) << table;
  EXPECT_NE(table.find(",male,40,1.62,70,walker,no,Test people,20,5,3,151.2\r\n"),
            std::string::npos)
      << table;
  EXPECT_NE(table.find("\r\nLookAtObject,,Plain,succeeded,"), std::string::npos) << table;
  // A model without a person walks unaided (and did not rise on the toes).
  EXPECT_NE(table.find(",,,,,none,no,,,,,\r\n"), std::string::npos) << table;
  EXPECT_NE(merge.out.find("Population: Test people (20 people drawn with seed 5)"),
            std::string::npos)
      << merge.out;
  EXPECT_NE(merge.out.find("by age band: 25 to 44 1 of 1, 100.0 % "), std::string::npos)
      << merge.out;
  EXPECT_NE(merge.out.find("by stature fifth: "), std::string::npos) << merge.out;
  EXPECT_NE(merge.out.find("by mobility aid: none 1 of 1, "), std::string::npos) << merge.out;
  EXPECT_NE(merge.out.find("; walker "), std::string::npos) << merge.out;
}

}  // namespace
