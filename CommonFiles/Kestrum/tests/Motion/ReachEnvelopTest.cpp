// The reach envelope: reading Log3D motion logs, alignment, the drawing and the point file, and
// logs that are missing or malformed.
#include "Motion/ReachEnvelop.h"

#include <algorithm>
#include <fstream>
#include <sstream>
#include <string>

#include <gtest/gtest.h>
#include <osg/MatrixTransform>

#include "Foundation/KestrumObject.h"
#include "TestSupport.h"

namespace {

const std::string kLog = std::string(TEST_FIXTURES_DIR) + "/motion/reach_10.log3d";

// One log line: leading number, the three groups (all their numbers equal to g1, g2, g3) and the
// three points.
std::string LogLine(int leading, int g1, int g2, int g3, const std::string& p1 = "1\t2\t3",
                    const std::string& p2 = "4\t5\t6", const std::string& p3 = "7\t8\t9") {
  std::ostringstream line;
  line << "\t\t\t" << leading;
  const int groups[3] = {g1, g2, g3};
  const std::string points[3] = {p1, p2, p3};
  for (int i = 0; i < 3; ++i) {
    line << "\t\t\t";
    for (int k = 0; k < 6; ++k) line << "\t" << groups[i];
    line << "\t" << points[i];
  }
  line << "\t";
  return line.str();
}

class ReachEnvelope : public testing::Test {
 protected:
  void SetUp() override { KestrumObject::Initialize(); }
  // Parses the text as a log of the test's folder; returns what went to the console.
  std::string Parse(ReachEnvelop& envelope, const std::string& text, bool clear = true) {
    std::ofstream(m_dir.File("motion.log").c_str(), std::ios::binary) << text;
    testing::internal::CaptureStdout();
    envelope.ParseFile_Log3D("motion.log", clear);
    return testing::internal::GetCapturedStdout();
  }
  vantor::test::ScopedWorkDir m_dir;
};

TEST_F(ReachEnvelope, TenLinesGiveTenPointsAndThirtyShapes) {
  ReachEnvelop envelope("right arm");
  EXPECT_EQ(envelope.GetName(), "right arm");
  testing::internal::CaptureStdout();
  envelope.ParseFile_Log3D(kLog, true);
  EXPECT_EQ(testing::internal::GetCapturedStdout(),
            "Parsing Log3D file: " + kLog + "\n10\nParsing completed!\n");
  ASSERT_EQ(envelope.GetNumRecords(), 10u);
  const ReachEnvelop::Record* last = envelope.GetRecord(9);
  EXPECT_EQ(last->m_leading, 109);
  EXPECT_EQ(last->m_groups[2][5], 26);
  EXPECT_FLOAT_EQ(last->m_points[0][0], 0.39f);
  EXPECT_FLOAT_EQ(last->m_points[2][2], 1.445f);

  envelope.PrintToFile("before.txt");
  const std::string before = vantor::test::ReadFile(m_dir.File("before.txt"));
  EXPECT_EQ(before.rfind("NUM_POINTS=10\n0.1\t-0.2\t-0.3\n0.11\t-0.18\t-0.315\n", 0), 0u) << before;
  std::size_t lines = 0;
  for (char c : before) lines += c == '\n';
  EXPECT_EQ(lines, 11u);

  // Aligned, point 3 is the origin and the file holds the same numbers.
  envelope.PerformAlignment();
  EXPECT_EQ(envelope.GetRecord(0)->m_points[2][2], 0.0f);
  EXPECT_FLOAT_EQ(envelope.GetRecord(0)->m_points[1][2], 1.3f - 1.4f);
  envelope.PrintToFile("after.txt");
  EXPECT_EQ(vantor::test::ReadFile(m_dir.File("after.txt")), before);

  // Per record: point 3 to point 2, point 2 to point 1, a sphere at point 1.
  osg::ref_ptr<osg::MatrixTransform> drawing = envelope.CreateDrawing(osg::Vec4d(0, 0, 1, 1));
  ASSERT_EQ(drawing->getNumChildren(), 30u);
  const osg::BoundingSphere sphere = drawing->getChild(2)->getBound();
  EXPECT_NEAR((osg::Vec3d(sphere.center()) - osg::Vec3d(0.1, -0.2, -0.3)).length(), 0.0, 1e-6);
}

TEST_F(ReachEnvelope, ParsingAgainAddsUnlessCleared) {
  ReachEnvelop envelope("arm");
  testing::internal::CaptureStdout();
  envelope.ParseFile_Log3D(kLog, true);
  envelope.ParseFile_Log3D(kLog, false);
  EXPECT_EQ(envelope.GetNumRecords(), 20u);
  envelope.ParseFile_Log3D(kLog, true);
  testing::internal::GetCapturedStdout();
  EXPECT_EQ(envelope.GetNumRecords(), 10u);
}

TEST_F(ReachEnvelope, OnlyCompleteLinesOfNonZeroNumbersAreKept) {
  struct Case {
    const char* what;
    std::string text;
    unsigned records;
    const char* warning;  // empty: nothing reported
  };
  const std::string good = LogLine(5, 1, 2, 3) + "\n";
  const std::string cut = LogLine(6, 1, 2, 3).substr(0, 60);
  const Case cases[] = {
      {"complete line", good, 1, ""},
      {"leading number 0", LogLine(0, 1, 2, 3) + "\n" + good, 1, ""},
      {"a group number 0", LogLine(5, 1, 0, 3) + "\n" + good, 1, ""},
      {"text line", "Time\tMarker\tX\tY\tZ\n" + good, 1, ""},
      {"windows line ends", LogLine(5, 1, 2, 3) + "\r\n" + LogLine(7, 1, 2, 3) + "\r\n", 2, ""},
      {"last line cut off", good + cut, 1, "WARNING 0822: line 2 of the Log3D file"},
      // A cut line after a complete one of leading number 0 must not be completed from it.
      {"cut line after a skipped one", LogLine(0, 1, 2, 3) + "\n" + cut + "\n", 0, "WARNING 0822"},
      {"missing last point", LogLine(8, 1, 2, 3, "1\t2\t3", "4\t5\t6", "7\t8") + "\n", 0,
       "WARNING 0822"},
      {"line over 1023 characters", "\t\t\t9" + std::string(2000, '\t') + "1\n" + good, 1,
       "WARNING 0821: line 1 of the Log3D file \"motion.log\" is longer than 1023 characters"},
  };
  for (const Case& c : cases) {
    ReachEnvelop envelope("arm");
    const std::string logged = Parse(envelope, c.text);
    EXPECT_EQ(envelope.GetNumRecords(), c.records) << c.what;
    if (*c.warning) {
      EXPECT_NE(logged.find(c.warning), std::string::npos) << c.what << "\n" << logged;
    } else {
      EXPECT_EQ(logged.find("WARNING"), std::string::npos) << c.what << "\n" << logged;
    }
  }
}

TEST_F(ReachEnvelope, EveryCutOfALogKeepsOnlyItsCompleteLines) {
  const std::string whole = vantor::test::ReadFile(kLog);
  for (std::size_t length = 0; length <= whole.size(); length += 7) {
    const std::string cut = whole.substr(0, length);
    ReachEnvelop envelope("arm");
    Parse(envelope, cut);
    // The whole lines only (a cut that drops just a line end leaves the line whole): a cut line
    // lacks at least its final tab, so even its last number may be cut short.
    std::size_t lines = static_cast<std::size_t>(std::count(cut.begin(), cut.end(), '\n'));
    if (length < whole.size() && whole[length] == '\n') ++lines;
    EXPECT_EQ(envelope.GetNumRecords(), lines) << length;
    for (unsigned i = 0; i < envelope.GetNumRecords(); ++i) {
      const ReachEnvelop::Record* r = envelope.GetRecord(i);
      EXPECT_EQ(r->m_leading, static_cast<int>(100 + i)) << length;
      EXPECT_EQ(r->m_groups[2][5], 26) << length;
      EXPECT_GT(r->m_points[2][2], 1.0f) << length;
    }
  }
}

TEST_F(ReachEnvelope, MissingLogAndUnwritableFileAreReported) {
  ReachEnvelop envelope("arm");
  testing::internal::CaptureStdout();
  envelope.ParseFile_Log3D(kLog, true);
  envelope.ParseFile_Log3D("no_such.log", false);
  envelope.PrintToFile("no/such/folder/points.txt");
  const std::string logged = testing::internal::GetCapturedStdout();
  EXPECT_NE(logged.find("WARNING 0820: cannot open the Log3D file \"no_such.log\"."),
            std::string::npos)
      << logged;
  EXPECT_NE(logged.find("WARNING 0823: cannot write the file \"no/such/folder/points.txt\"."),
            std::string::npos);
  EXPECT_EQ(envelope.GetNumRecords(), 10u);
}

}  // namespace
