// Reading experiment posture files: the sections, the joint tree, the drawing, and files that
// are missing, malformed or hostile.
#include "Body/ExpPosture.h"

#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <gtest/gtest.h>
#include <osg/Group>
#include <osg/MatrixTransform>

#include "Body/ExpJoint.h"
#include "Foundation/KestrumObject.h"
#include "TestSupport.h"
#include "tests/support/FatalMessages.h"

// Named, so that the helpers stay apart from those of other tests in a unity batch.
namespace expposturetest {

const double kDeg = 3.141592653589793 / 180.0;

std::string Fixture(const std::string& name) {
  return std::string(TEST_FIXTURES_DIR) + "/human/" + name;
}

class ExpPostureFile : public testing::Test {
 protected:
  void SetUp() override { KestrumObject::Initialize(); }

  // Writes the text as a posture file in the test's folder and returns its path.
  std::string Write(const std::string& text) {
    const std::string path = m_dir.File("posture.exp");
    std::ofstream(path.c_str(), std::ios::binary) << text;
    return path;
  }
  // Reads the file and returns what it wrote to the log (the console copy).
  std::string ReadLogged(const std::string& path, std::unique_ptr<ExpPosture>& posture) {
    testing::internal::CaptureStdout();
    posture.reset(new ExpPosture(path));
    return testing::internal::GetCapturedStdout();
  }

  vantor::test::ScopedWorkDir m_dir;
};

// A file of the three sections with the given rows.
std::string Sections(const std::string& points, const std::string& joints,
                     const std::string& systems) {
  return "SECTION SKELETON_POINTS\n" + points + "ENDSECTION SKELETON_POINTS\nSECTION JOINTS\n" +
         joints + "ENDSECTION JOINTS\nSECTION JOINTS_COORDINATE_SYSTEMS\n" + systems +
         "ENDSECTION JOINTS_COORDINATE_SYSTEMS\n";
}

const char* const kPointsHipKnee = "\tGHUL\thip-joint-l\t1\t0\t0\n\tGKNL\tknee-joint-l\t1\t0\t0\n";
const char* const kJointsHipKnee = "\tGHUL\t90\t0\t930\t12\t-7\t4\n\tGKNL\t90\t0\t500\t1\t40\t2\n";
const char* const kSystemsHipKnee =
    "\tGHUL\t0\t0\t0\t1\t0\t0\t0\t1\t0\t0\t0\t1\n\tGKNL\t0\t0\t0\t1\t0\t0\t0\t1\t0\t0\t0\t1\n";

TEST_F(ExpPostureFile, ReadsJointsNamesNumbersAndTree) {
  std::unique_ptr<ExpPosture> posture;
  const std::string logged = ReadLogged(Fixture("posture_full.exp"), posture);
  EXPECT_EQ(logged.find("WARNING"), std::string::npos) << logged;
  EXPECT_EQ(posture->GetFileName(), "posture_full.exp");
  EXPECT_EQ(posture->GetFilePath(), std::string(TEST_FIXTURES_DIR) + "/human");
  ASSERT_EQ(posture->GetNumJoints(), 56u);

  // Millimetres to metres, degrees to radians, axes as written.
  const ExpJoint* knee = posture->GetJoint("GKNL");
  ASSERT_NE(knee, nullptr);
  EXPECT_EQ(knee->GetNameFull(), "knee-joint-l");
  EXPECT_DOUBLE_EQ(knee->GetPosAbs()[0], 0.09);
  EXPECT_DOUBLE_EQ(knee->GetPosAbs()[2], 0.5);
  EXPECT_DOUBLE_EQ(knee->GetAngle(0), 1 * kDeg);
  EXPECT_DOUBLE_EQ(knee->GetAngle(1), 40 * kDeg);
  EXPECT_DOUBLE_EQ(knee->GetAngle(2), 2 * kDeg);
  EXPECT_DOUBLE_EQ(knee->GetAxis(0)[0], 2.0);
  EXPECT_DOUBLE_EQ(knee->GetAxis(1)[2], 3.0);
  EXPECT_DOUBLE_EQ(knee->GetAxis(2)[1], -1.0);

  // By full name as well as by code; the tree of the parent table.
  EXPECT_EQ(posture->GetJoint("knee-joint-l"), knee);
  EXPECT_EQ(posture->GetJoint("no-such-joint"), nullptr);
  EXPECT_EQ(knee->GetParent(), posture->GetJoint("GHUL"));
  EXPECT_EQ(posture->GetJointRoot(), posture->GetJoint("GHZ"));
  const ExpJoint* hand = posture->GetJoint("wrist-joint-r");
  ASSERT_EQ(hand->GetNumChildren(), 5u);
  EXPECT_EQ(hand->GetChild(0)->GetNameShort(), "GZ1R");
  EXPECT_EQ(hand->GetChild(4)->GetNameShort(), "GD1R");
  unsigned roots = 0;
  for (unsigned i = 0; i < posture->GetNumJoints(); ++i)
    if (!posture->GetJoint(i)->GetParent()) ++roots;
  EXPECT_EQ(roots, 1u);
}

TEST_F(ExpPostureFile, SectionOrderAndWindowsLineEndsDoNotMatter) {
  // JOINTS before SKELETON_POINTS, lines ended by CR LF, no clavicles.
  std::unique_ptr<ExpPosture> posture;
  const std::string logged = ReadLogged(Fixture("posture_no_clavicle.exp"), posture);
  EXPECT_EQ(logged.find("WARNING"), std::string::npos) << logged;
  ASSERT_EQ(posture->GetNumJoints(), 5u);
  const ExpJoint* shoulder = posture->GetJoint("shoulder-joint-l");
  ASSERT_NE(shoulder, nullptr);
  EXPECT_DOUBLE_EQ(shoulder->GetAngle(2), 10 * kDeg);
  EXPECT_DOUBLE_EQ(shoulder->GetAxis(2)[2], 1.0);
  // Its parent code GSBL names no joint of the file: the shoulder stays a root.
  EXPECT_EQ(shoulder->GetParent(), nullptr);
  EXPECT_EQ(posture->GetJoint("GELL")->GetParent(), shoulder);
  EXPECT_EQ(posture->GetJoint("GKNL")->GetParent()->GetParent(), posture->GetJoint("GHZ"));
}

TEST_F(ExpPostureFile, PathIsSplitAtTheLastSeparator) {
  struct Case {
    std::string path, name, folder;
  };
  std::filesystem::create_directories(m_dir.File("postures"));
  for (const Case& c : {Case{"postures/sit.exp", "sit.exp", "postures"},
                        Case{"postures/run\\b.exp", "b.exp", "postures/run"},
                        Case{"plain.exp", "plain.exp", "plain.exp"}}) {
    std::ofstream(m_dir.File(c.path).c_str()) << Sections("", "", "");
    ExpPosture posture(c.path);
    EXPECT_EQ(posture.GetFileName(), c.name) << c.path;
    EXPECT_EQ(posture.GetFilePath(), c.folder) << c.path;
    EXPECT_EQ(posture.GetJointRoot(), nullptr);
  }
}

TEST_F(ExpPostureFile, MissingPartsAreFatal) {
  struct Case {
    const char* what;
    std::string text;
    const char* code;
  };
  const std::string joints =
      std::string("SECTION JOINTS\n") + kJointsHipKnee + "ENDSECTION JOINTS\n";
  const Case cases[] = {
      {"empty file", "", "0645"},
      {"no skeleton points", joints, "0645"},
      {"start line followed by a blank",
       "SECTION SKELETON_POINTS \nENDSECTION SKELETON_POINTS\n" + joints, "0645"},
      {"no joints", "SECTION SKELETON_POINTS\nENDSECTION SKELETON_POINTS\n", "0646"},
      {"cut off inside the joints",
       std::string("SECTION SKELETON_POINTS\n") + kPointsHipKnee +
           "ENDSECTION SKELETON_POINTS\nSECTION JOINTS\n\tGHUL\t90\t0\t9",
       "0647"},
      {"joint without coordinate system",
       Sections(kPointsHipKnee, kJointsHipKnee, "\tGHUL\t0\t0\t0\t1\t0\t0\t0\t1\t0\t0\t0\t1\n"),
       "0649"},
  };
  // Each is the bare number.
  for (const Case& c : cases) {
    const std::string path = Write(c.text);
    EXPECT_EQ(kestrumtest::FatalMessageOf([&] { ExpPosture p(path); }),
              std::string("ERROR ") + c.code + "\n")
        << c.what;
  }
  EXPECT_TRUE(kestrumtest::StopsWith([&] { ExpPosture p(m_dir.File("missing.exp")); }, "0645"));
}

TEST_F(ExpPostureFile, MalformedRowsAreReportedAndNeverOverrun) {
  struct Case {
    const char* what;
    std::string text;
    const char* warning;
    unsigned numJoints;
  };
  const std::string longField(1500, 'x');
  const std::string longLine = "\tGHUL\t" + std::string(3000, '7') + "\t0\t930\t12\t-7\t4\n";
  const Case cases[] = {
      // A point row without its leading blank is an empty row: the joint has no full name.
      {"point row without leading blank",
       Sections("GHUL\thip-joint-l\t1\t0\t0\n", "\tGHUL\t90\t0\t930\t12\t-7\t4\n",
                "\tGHUL\t0\t0\t0\t1\t0\t0\t0\t1\t0\t0\t0\t1\n"),
       "WARNING 0648\n", 1},
      {"line over 2047 characters",
       Sections(kPointsHipKnee, longLine + kJointsHipKnee, kSystemsHipKnee),
       "WARNING 0827: line 6 of \"posture.exp\"", 2},
      {"field over 1023 characters",
       Sections(kPointsHipKnee, "\tGHUL\t" + longField + "\n" + kJointsHipKnee, kSystemsHipKnee),
       "WARNING 0827", 2},
      {"joint row with too few fields",
       Sections(kPointsHipKnee, "\tGHUL\t90\t0\t930\n", kSystemsHipKnee),
       "WARNING 0828: an angle of joint \"GHUL\"", 1},
      {"number that is not one",
       Sections(kPointsHipKnee, "\tGHUL\t90\tzero\t930\t12\t-7\t4\n", kSystemsHipKnee),
       "WARNING 0828: the position of joint \"GHUL\" in \"posture.exp\" is not a number "
       "(\"zero\"); 0 is used.",
       1},
      {"coordinate system with too few axes",
       Sections(kPointsHipKnee, "\tGHUL\t90\t0\t930\t12\t-7\t4\n", "\tGHUL\t0\t0\t0\t1\t0\t0\n"),
       "WARNING 0828: an axis of joint \"GHUL\"", 1},
  };
  for (const Case& c : cases) {
    std::unique_ptr<ExpPosture> posture;
    const std::string logged = ReadLogged(Write(c.text), posture);
    EXPECT_NE(logged.find(c.warning), std::string::npos) << c.what << "\n" << logged;
    EXPECT_EQ(posture->GetNumJoints(), c.numJoints) << c.what;
  }

  // Unreadable numbers read as 0, the others as written.
  std::unique_ptr<ExpPosture> posture;
  ReadLogged(Write(Sections(kPointsHipKnee, "\tGHUL\t90\tnan\t930\n", kSystemsHipKnee)), posture);
  const ExpJoint* hip = posture->GetJoint("GHUL");
  EXPECT_DOUBLE_EQ(hip->GetPosAbs()[0], 0.09);
  EXPECT_EQ(hip->GetPosAbs()[1], 0.0);
  EXPECT_EQ(hip->GetAngle(2), 0.0);
}

TEST_F(ExpPostureFile, EveryCutOfAFileReadsOrStopsWithANumberedMessage) {
  const std::string whole = vantor::test::ReadFile(Fixture("posture_full.exp"));
  ASSERT_GT(whole.size(), 1000u);
  for (std::size_t length = 0; length < whole.size(); length += 37) {
    const std::string path = Write(whole.substr(0, length));
    testing::internal::CaptureStdout();
    const std::string message = kestrumtest::FatalMessageOf([&] { ExpPosture p(path); });
    testing::internal::GetCapturedStdout();
    if (!message.empty()) {
      EXPECT_TRUE(message.rfind("ERROR 0645", 0) == 0 || message.rfind("ERROR 0646", 0) == 0 ||
                  message.rfind("ERROR 0647", 0) == 0 || message.rfind("ERROR 0649", 0) == 0)
          << length << ": " << message;
    }
  }
}

TEST_F(ExpPostureFile, RootsAndNamesThatLoopBack) {
  // Two trees: the first joint's tree decides the root.
  std::unique_ptr<ExpPosture> posture;
  ReadLogged(
      Write(Sections("", "\tGKNL\n\tGHUL\n\tGELL\n\tGSL\n", "\tGKNL\n\tGHUL\n\tGELL\n\tGSL\n")),
      posture);
  EXPECT_EQ(posture->GetJointRoot(), posture->GetJoint("GHUL"));
  EXPECT_EQ(posture->GetJoint("GELL")->GetParent(), posture->GetJoint("GSL"));

  // A full name that repeats a code would make GLK and GLL each other's parent; the loop is
  // refused and the root is still found.
  const std::string logged = ReadLogged(
      Write(Sections("\tGLK\tGLL\n\tGLL\tGHZ\n", "\tGLK\n\tGLL\n", "\tGLK\n\tGLL\n")), posture);
  EXPECT_NE(logged.find("WARNING 0829: the experiment joint \"GLL\""), std::string::npos) << logged;
  EXPECT_EQ(posture->GetJointRoot(), posture->GetJoint(1u));
  EXPECT_EQ(posture->GetJoint(1u)->GetParent(), nullptr);
}

TEST_F(ExpPostureFile, DrawingHasABoxALabelAndAParentLinePerJoint) {
  std::unique_ptr<ExpPosture> posture;
  ReadLogged(Fixture("posture_full.exp"), posture);
  osg::Group* group = posture->GetGraphics();
  EXPECT_EQ(group->getName(), "ExpPosture");
  // 56 boxes and labels, 55 lines (the root has no parent).
  const unsigned expected = 56 * 2 + 55;
  EXPECT_EQ(group->getNumChildren(), expected);
  posture->UpdateGraphics();
  ASSERT_EQ(group->getNumChildren(), expected);

  // The first joint (the root): box, then label at its position with only bit 26 in its mask.
  EXPECT_EQ(group->getChild(0)->getName(), "ExpJoint");
  const osg::MatrixTransform* label = group->getChild(1)->asTransform()->asMatrixTransform();
  ASSERT_NE(label, nullptr);
  EXPECT_EQ(label->getNodeMask(), 0x4000000u);
  EXPECT_NEAR((label->getMatrix().getTrans() - osg::Vec3d(0, 0, 0.95)).length(), 0.0, 1e-12);
  // The second joint has a parent: box, label, line.
  EXPECT_EQ(group->getChild(2)->getName(), "ExpJoint");
  EXPECT_EQ(group->getChild(4)->getName(), "Gradient_Line");
}

}  // namespace expposturetest
