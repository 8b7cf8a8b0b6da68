// The built human's poses and placement: reset to the start pose, poses applied below a joint,
// pose validity, translation thresholds and placement on the floor.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>

#include <ode/ode.h>
#include <osg/Quat>

#include "Body/Bone.h"
#include "Body/BoneJoint.h"
#include "Body/BoneJointManager.h"
#include "Body/BoneManager.h"
#include "Body/DataConfiguration.h"
#include "Body/DataDof.h"
#include "Body/DataJoint.h"
#include "HumanModelTestSupport.h"
#include "Scene/SceneModel.h"

using namespace humantest;

namespace {

class HumanPoseTest : public ::testing::Test {
 protected:
  void SetUp() override { m_human = BuildHuman(); }

  BoneJoint* joint(const char* name) { return m_human->GetJointManager()->GetJoint(name); }
  double angle(const char* name, unsigned dof = 0) {
    return joint(name)->GetData()->GetDof(dof)->GetAngle();
  }
  Bone* bone(Bone::BID id) { return m_human->GetBoneManager()->GetBone(id); }
  osg::Vec3d position(Bone::BID id) {
    const double* p = bone(id)->GetPosAbs();
    return osg::Vec3d(p[0], p[1], p[2]);
  }

  HumanWorld m_world;
  std::unique_ptr<HumanModel> m_human;
};

}  // namespace

TEST_F(HumanPoseTest, ResetReturnsToTheStartPoseAndPlace) {
  const osg::Vec3d hand = position(Bone::LeftHand);
  const double elbow = angle("LeftElbow_joint");
  DataConfiguration bent(m_human->GetJointManager()->GetDataConfiguration());
  bent.GetJointData("LeftElbow_joint")->GetDof(0)->SetAngle(elbow - 0.8);  // flexion
  bent.UpdateLocalTransforms();
  m_human->ApplyConfiguration(&bent);
  EXPECT_NEAR(angle("LeftElbow_joint"), elbow - 0.8, 1e-9);
  EXPECT_GT((position(Bone::LeftHand) - hand).length(), 0.1);
  m_human->SetTranslation(1.0, 2.0, 0.0);

  m_human->Reset(nullptr);
  EXPECT_NEAR(angle("LeftElbow_joint"), elbow, 1e-9);
  EXPECT_NEAR((position(Bone::LeftHand) - hand).length(), 0.0, 1e-6);
  EXPECT_TRUE(m_human->IsFree());
  // A pose given to Reset follows the start pose.
  m_human->Reset(&bent);
  EXPECT_NEAR(angle("LeftElbow_joint"), elbow - 0.8, 1e-9);
}

TEST_F(HumanPoseTest, TranslationBelowTheThresholdLeavesTheBody) {
  const double* root = m_human->GetPosAbs();
  const osg::Vec3d start(root[0], root[1], root[2]);
  const osg::Vec3d hand = position(Bone::LeftHand);
  m_human->SetTranslation(start.x() + 0.000009, start.y(), start.z());
  EXPECT_DOUBLE_EQ(m_human->GetPosAbs()[0], start.x());
  m_human->AddTranslation(0.5, 0.0, 0.0);
  EXPECT_NEAR(m_human->GetPosAbs()[0], start.x() + 0.5, 1e-12);
  EXPECT_NEAR((position(Bone::LeftHand) - hand - osg::Vec3d(0.5, 0, 0)).length(), 0.0, 1e-9)
      << "the skeleton follows the root";
}

TEST_F(HumanPoseTest, BelowJointTakesTheJointAndTheJointsBelowIt) {
  DataConfiguration pose(m_human->GetJointManager()->GetDataConfiguration());
  // A quarter of the way from each first DoF's minimum to its maximum: within the limits and
  // away from the angle the human holds now.
  struct Case {
    const char* joint;
    bool taken;
    const char* why;
  };
  const Case cases[] = {
      {"LeftElbow_joint", true, "the given joint"},
      {"LeftWrist_joint", true, "below it"},
      {"LeftIndexA_joint", true, "below it, on the hand"},
      {"LeftIndexC_joint", true, "the end of a finger below it"},
      {"LeftThumbA_joint", false, "below it but flagged HumanModelIgnore"},
      {"LeftShoulder_joint", false, "above it, on the way to the root"},
      {"UpperTorso_joint", false, "above it"},
      {"RightWrist_joint", false, "on another limb"},
  };
  std::map<std::string, double> before, wanted;
  for (const Case& c : cases) {
    DataDof* dof = pose.GetJointData(c.joint)->GetDof(0);
    before[c.joint] = angle(c.joint);
    wanted[c.joint] = dof->GetAngleMin() + 0.25 * (*dof->GetAngleMax() - dof->GetAngleMin());
    dof->SetAngle(wanted[c.joint]);
    ASSERT_GT(std::fabs(wanted[c.joint] - before[c.joint]), 1e-6) << c.joint;
  }
  pose.GetJointData("LeftThumbA_joint")->SetHumanModelIgnore(true);
  const osg::Vec3d hand = position(Bone::LeftHand);

  m_human->ApplyConfigurationBelowJoint_noGraphicsUpdate(&pose, joint("LeftElbow_joint"));
  for (const Case& c : cases)
    EXPECT_DOUBLE_EQ(angle(c.joint), c.taken ? wanted[c.joint] : before[c.joint])
        << c.joint << ": " << c.why;
  EXPECT_EQ(position(Bone::LeftHand), hand) << "no bone moves";
}

TEST_F(HumanPoseTest, PoseValidityNamesTheJointsOutOfLimits) {
  const std::string header = "The following joints have angles that are out of limits:\n";
  DataConfiguration pose(m_human->GetJointManager()->GetDataConfiguration());
  std::string message;
  EXPECT_TRUE(m_human->TestIfPoseIsValidForCurrentModel(&pose, message));
  EXPECT_EQ(message, header);
  DataDof* knee = pose.GetJointData("LeftKnee_joint")->GetDof(0);
  const double max = *knee->GetAngleMax();
  knee->SetAngleMax(max + 0.5);  // the pose's own limits let it go further than the human's
  knee->SetAngle(max + 0.2);
  EXPECT_FALSE(m_human->TestIfPoseIsValidForCurrentModel(&pose, message));
  EXPECT_EQ(message, header + "LeftKnee_joint\n");
  pose.GetJointData("LeftKnee_joint")->SetHumanModelIgnore(true);
  EXPECT_TRUE(m_human->TestIfPoseIsValidForCurrentModel(&pose, message));
  EXPECT_EQ(message, header);
}

TEST_F(HumanPoseTest, FloorPlacementKeepsOnlyTheTwist) {
  SceneModel scene("floorless");
  const osg::Quat tilted =
      osg::Quat(0.3, osg::Vec3d(1, 0, 0)) * osg::Quat(0.7, osg::Vec3d(0, 0, 1));
  double position[3] = {1.0, 2.0, 5.0};
  double wxyz[4] = {tilted.w(), tilted.x(), tilted.y(), tilted.z()};
  const double twist = m_human->ConvertTransformToFloorValid(&scene, position, wxyz, true);
  EXPECT_DOUBLE_EQ(position[0], 1.0);
  EXPECT_DOUBLE_EQ(position[1], 2.0);
  EXPECT_NEAR(position[2], 0.001, 1e-12);
  EXPECT_NEAR(twist, 0.7, 1e-9);
  const osg::Quat upright(0.7, osg::Vec3d(0, 0, 1));
  EXPECT_NEAR(wxyz[0], upright.w(), 1e-9);
  EXPECT_NEAR(wxyz[3], upright.z(), 1e-9);
  EXPECT_NEAR(wxyz[1], 0.0, 1e-9);
  EXPECT_NEAR(wxyz[2], 0.0, 1e-9);
  // Without a rotation only the position moves; the root height is the offset otherwise.
  double again[3] = {0.0, 0.0, 3.0};
  EXPECT_DOUBLE_EQ(m_human->ConvertTransformToFloorValid(&scene, again, nullptr, false), 0.0);
  EXPECT_NEAR(again[2], m_human->GetInfo()->m_rootHeight, 1e-12);
}

TEST(HumanModelSpaces, SceneSpacesMustBeGiven) {
  HumanWorld world;
  HumanModel human;
  dSpaceID space = dSimpleSpaceCreate(nullptr);
  EXPECT_TRUE(StopsWith([&] { human.SetSceneOdeSpaces(space, nullptr); }, "HOME"));
  human.SetSceneOdeSpaces(space, space);
  dSpaceDestroy(space);
  // The human's own space carries its owner.
  EXPECT_NE(dGeomGetData(reinterpret_cast<dGeomID>(human.GetOdeSpaceHuman())), nullptr);
}
