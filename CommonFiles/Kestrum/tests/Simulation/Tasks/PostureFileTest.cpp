#include <cmath>
#include <memory>
#include <string>

#include <gtest/gtest.h>

#include "Body/BoneJointManager.h"
#include "Body/DataPredefined.h"
#include "Human/Model/HumanModel.h"
#include "HumanTaskFixture.h"

using kestrumtest::FatalMessageOf;

namespace {

// The default human in an empty scene, and a manager that knows both.
class PostureFile : public tasktest::HumanTaskTest {
 protected:
  DataConfiguration* HumanPose() {
    return sim->GetHumanModel()->GetJointManager()->GetDataConfiguration();
  }
  static double Angle(DataConfiguration* pose, const std::string& joint) {
    return pose->GetJointData(joint)->GetDof(0u)->GetAngle();
  }
  // A posture file with one pose that bends the left elbow and the right knee.
  std::string PoseFile(const std::string& file, const std::string& name, double elbow) {
    return Write(file, "<postures>\n  <pose name=\"" + name +
                           "\">\n    <joint name=\"LeftElbow_joint\" angle1=\"" +
                           std::to_string(elbow) +
                           "\"/>\n    <joint name=\"RightKnee_joint\" angle1=\"20\"/>\n"
                           "  </pose>\n</postures>\n");
  }
};

}  // namespace

// Joints the pose does not name are ignored and keep the human's current angles.
TEST_F(PostureFile, PoseNamesOnlyItsJoints) {
  ASSERT_TRUE(human_ok);
  manager->LoadPostureFile(PoseFile("bend.xml", "Bend", -30.0).c_str());
  EXPECT_EQ(manager->GetPostureFile(), m_dir.File("bend.xml"));
  ASSERT_EQ(manager->GetNumPoses(), 1u);
  DataPredefined* pose = manager->GetPose("Bend");
  ASSERT_NE(pose, nullptr);
  EXPECT_EQ(manager->GetPose("bend"), nullptr);
  EXPECT_EQ(pose->GetNodeClassType(), KestrumNode::CT_DataPredefined);
  EXPECT_EQ(pose->GetNumJoints(), HumanPose()->GetNumJoints());
  unsigned named = 0;
  for (unsigned i = 0; i < pose->GetNumJoints(); ++i) {
    DataJoint* joint = pose->GetJointData(i);
    if (!joint->GetHumanModelIgnore()) {
      ++named;
      continue;
    }
    if (joint->GetDof(0u)) {
      EXPECT_EQ(joint->GetDof(0u)->GetAngle(), Angle(HumanPose(), joint->GetName()))
          << joint->GetName();
    }
  }
  EXPECT_EQ(named, 2u);
  EXPECT_FALSE(pose->GetJointData("LeftElbow_joint")->GetHumanModelIgnore());
  EXPECT_NEAR(Angle(pose, "LeftElbow_joint"), -30.0 * M_PI / 180.0, 1e-9);

  // A file without poses adds nothing and says nothing.
  manager->LoadPostureFile(Write("none.xml", "<postures/>").c_str());
  EXPECT_EQ(manager->GetNumPoses(), 1u);
}

// Reading a posture file again replaces its poses in place with a warning, so what refers to
// them stays valid; other poses are untouched.
TEST_F(PostureFile, ReadingAPostureFileAgainReplacesItsPoses) {
  ASSERT_TRUE(human_ok);
  const std::string path = PoseFile("bend.xml", "Bend", -30.0);
  manager->LoadPostureFile(path.c_str());
  manager->LoadPostureFile(PoseFile("other.xml", "Other", -10.0).c_str());
  DataPredefined* bend = manager->GetPose("Bend");

  PoseFile("bend.xml", "Bend", -45.0);
  manager->LoadPostureFile(path.c_str());
  EXPECT_EQ(manager->GetNumPoses(), 2u);
  EXPECT_EQ(manager->GetPose(0u), bend);
  EXPECT_NEAR(Angle(bend, "LeftElbow_joint"), -45.0 * M_PI / 180.0, 1e-9);
  EXPECT_NEAR(Angle(manager->GetPose("Other"), "LeftElbow_joint"), -10.0 * M_PI / 180.0, 1e-9);
  EXPECT_NE(
      Log().find("WARNING 0861: The pose \"Bend\" is replaced by the one of \"" + path + "\""),
      std::string::npos);
}

// Every fault stops with its numbered message before the pose list changes.
TEST_F(PostureFile, FaultyPostureFilesStopAndListNothing) {
  ASSERT_TRUE(human_ok);
  manager->LoadPostureFile(PoseFile("bend.xml", "Bend", -30.0).c_str());
  struct Case {
    const char* name;
    std::string path;
    const char* message;
  } cases[] = {
      {"empty path", "", "ERROR A584"},
      {"missing", m_dir.File("missing.xml"), "ERROR A328"},
      {"truncated", Write("cut.xml", "<postures><pose name=\"x\">"), "ERROR A328"},
      {"twice in one file",
       Write("twice.xml",
             "<p><pose name=\"New\"><joint name=\"LeftElbow_joint\" angle1=\"1\"/></pose>"
             "<pose name=\"New\"><joint name=\"LeftElbow_joint\" angle1=\"2\"/></pose></p>"),
       "ERROR 0480"},
      {"unknown joint after a good pose",
       Write("joint.xml",
             "<p><pose name=\"Good\"><joint name=\"LeftElbow_joint\" angle1=\"1\"/></pose>"
             "<pose name=\"Bad\"><joint name=\"Tail_joint\" angle1=\"2\"/></pose></p>"),
       "ERROR "},
  };
  for (const Case& c : cases) {
    const std::string message = FatalMessageOf([&] { manager->LoadPostureFile(c.path.c_str()); });
    EXPECT_EQ(message.rfind(c.message, 0), 0u) << c.name << ": " << message;
    EXPECT_EQ(manager->GetNumPoses(), 1u) << c.name;
  }

  TaskManager alone;
  EXPECT_EQ(FatalMessageOf([&] { alone.LoadPostureFile("bend.xml"); }), "ERROR A329\n");
  EXPECT_EQ(FatalMessageOf([&] { alone.LoadPostureFile_Exp("x.exp"); }), "ERROR 0651\n");
  EXPECT_EQ(FatalMessageOf([&] { manager->LoadPostureFile_Exp(""); }), "ERROR 0650\n");
}

TEST_F(PostureFile, PosesAreAddedAndRemovedByName) {
  ASSERT_TRUE(human_ok);
  DataPredefined* sit = new DataPredefined(HumanPose());
  sit->SetName("Sit");
  manager->AddPose(sit);
  DataPredefined twin(HumanPose());
  twin.SetName("Sit");
  EXPECT_EQ(FatalMessageOf([&] { manager->AddPose(&twin); }), "ERROR 0480\n");
  EXPECT_EQ(FatalMessageOf([&] { manager->RemovePose(&twin, false); }), "ERROR 0481\n");
  manager->RemovePose(&twin, true);
  EXPECT_EQ(manager->GetNumPoses(), 1u);
  manager->RemovePose(sit, false);
  EXPECT_EQ(manager->GetNumPoses(), 0u);
  delete sit;
}

// An experiment posture takes the file's name; the same file twice is refused.
TEST_F(PostureFile, ExperimentPostureIsNamedAfterItsFile) {
  ASSERT_TRUE(human_ok);
  const std::string path =
      vantor::test::SourceDir() + "/CommonFiles/Kestrum/tests/fixtures/human/posture_full.exp";
  DataPredefined* pose = manager->LoadPostureFile_Exp(path.c_str());
  ASSERT_NE(pose, nullptr);
  EXPECT_EQ(pose->GetName(), "posture_full.exp");
  EXPECT_EQ(manager->GetPose("posture_full.exp"), pose);
  EXPECT_EQ(manager->GetPostureFile(), path);
  EXPECT_EQ(FatalMessageOf([&] { manager->LoadPostureFile_Exp(path.c_str()); }), "ERROR 0480\n");
  EXPECT_EQ(manager->GetNumPoses(), 1u);
}
