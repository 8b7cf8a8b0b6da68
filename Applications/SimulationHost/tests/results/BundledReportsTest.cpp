// The main job over the bundled users writes, byte for byte, the two reports kept in golden/: the
// ones the five walking users gave before a user model could describe a body of its own, and the
// wheelchair user's since he joined them. A change that moves one user's joint statistics or time
// by a digit shows here, with the first line that differs.
#include <gtest/gtest.h>
#include <zlib.h>

#include <filesystem>
#include <sstream>
#include <string>

#include "HostRun.h"
#include "TestSupport.h"

namespace {

namespace fs = std::filesystem;
using vantor::test::ReadFile;
using vantor::test::RunHost;
using vantor::test::ScopedWorkDir;
using vantor::test::SourceDir;

const fs::path kGolden = fs::path(SourceDir()) / "Applications/SimulationHost/tests/golden";

// The whole text of a gzip file; empty when it cannot be read.
std::string Gunzip(const fs::path& path) {
  std::string text;
  gzFile file = gzopen(path.string().c_str(), "rb");
  if (!file) return text;
  char block[1 << 16];
  int got = 0;
  while ((got = gzread(file, block, sizeof block)) > 0)
    text.append(block, static_cast<size_t>(got));
  gzclose(file);
  return text;
}

// Empty when equal; else the number and both texts of the first line that differs.
std::string FirstDifference(const std::string& expected, const std::string& actual) {
  if (expected == actual) return std::string();
  std::istringstream a(expected), b(actual);
  std::string left, right;
  for (int line = 1;; ++line) {
    const bool moreLeft = static_cast<bool>(std::getline(a, left));
    const bool moreRight = static_cast<bool>(std::getline(b, right));
    if (!moreLeft && !moreRight) return "the texts differ in their last line's end";
    if (left != right || moreLeft != moreRight)
      return "line " + std::to_string(line) + ":\n  expected: " + (moreLeft ? left : "<end>") +
             "\n  written:  " + (moreRight ? right : "<end>");
  }
}

}  // namespace

TEST(BundledReports, TheMainJobGivesTheBundledUsersTheirReportsByteForByte) {
  ScopedWorkDir work;
  const vantor::test::HostOutcome outcome =
      RunHost("--batch Data/SceneModels/Kitchen.xml Data/Scenarios/FetchFromShelf.xml", work.Path(),
              work.Path());
  ASSERT_EQ(outcome.status, 0) << outcome.out << outcome.err;
  const std::string design = ReadFile(work.File("DesignReport.xml"));
  const std::string golden = ReadFile((kGolden / "FetchFromShelf-DesignReport.xml").string());
  ASSERT_FALSE(golden.empty());
  EXPECT_EQ(FirstDifference(golden, design), "") << "DesignReport.xml";
  const std::string statistics = Gunzip(kGolden / "FetchFromShelf-SimulationReport.xml.gz");
  ASSERT_FALSE(statistics.empty());
  EXPECT_EQ(FirstDifference(statistics, ReadFile(work.File("SimulationReport.xml"))), "")
      << "SimulationReport.xml";
}
