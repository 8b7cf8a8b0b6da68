// The human built from the data set: every user model builds, the summary shows the standard
// man's mass and height, and the log holds the range-of-motion and torque reports.
#include <gtest/gtest.h>

#include <cmath>

#include "Body/Bone.h"
#include "Body/BoneJoint.h"
#include "Body/BoneJointManager.h"
#include "Body/BoneManager.h"
#include "Body/DataConfiguration.h"
#include "Body/DataDof.h"
#include "Body/DataJoint.h"
#include "Foundation/OrientedBoundingBox.h"
#include "Human/Model/DisabilityModel.h"
#include "Human/Model/LookAtModule.h"
#include "Human/Model/MappingSet.h"
#include "Human/Model/MotionManager.h"
#include "HumanModelTestSupport.h"
#include "Motion/IK/BoneIKChain.h"
#include "Motion/IK/BoneIKManager.h"
#include "Motion/Walk/GaitModule.h"

using namespace humantest;

class HumanModelCreate : public ::testing::TestWithParam<const char*> {};

TEST_P(HumanModelCreate, BuildsTheStandardManForTheUserModel) {
  HumanWorld world;
  const std::string user = std::string("Data/UserModels/") + GetParam();
  std::unique_ptr<HumanModel> human = BuildHuman(kHumanoid, user);
  const HumanModelInfo* info = human->GetInfo();
  ASSERT_NE(info, nullptr);
  EXPECT_EQ(info->m_strUserModelFile, user);
  EXPECT_EQ(info->m_strHumanoidFile, kHumanoid);
  EXPECT_EQ(info->m_numBones, 51u);
  EXPECT_EQ(info->m_numJointsActive, 50u);
  EXPECT_NEAR(info->m_totalMass, 75.0, 1e-3);  // the root carries a token mass
  EXPECT_NEAR(info->m_height, 1.75, 0.06);
  // The root stands on the floor between the feet: its height is the lowest point's distance.
  const double* box = human->GetBoundingBox()->GetPosPtr();
  const double* size = human->GetBoundingBox()->GetSizePtr();
  EXPECT_NEAR(info->m_rootHeight, human->GetPosAbs()[2] - (box[2] - size[2] / 2.0), 1e-9);
  EXPECT_GT(info->m_numDofs, info->m_numJointsActive);
  EXPECT_EQ(BoneHuman::GetCurrent(), human.get());
  EXPECT_EQ(human->GetNumPois(), 26u);
  EXPECT_EQ(human->GetNumMappingSets(), 1u);
  // Every chain of the file, the four limb chains, and the look-at set-up on its own chain.
  BoneIKManager* ik = human->GetIKManager();
  EXPECT_EQ(ik->GetNumChains(), 31u);
  EXPECT_EQ(ik->GetNumChainsAnalytic(), 4u);
  LookAtModule* lookAt = human->GetLookAtModule();
  EXPECT_EQ(lookAt->GetHeadIkChain(), ik->GetChain(std::string("IK_HEAD_LOOK_AT")));
  EXPECT_EQ(lookAt->GetEyePoi(LookAtModule::Left), human->GetPoi(BonePoi::LeftEye));
  EXPECT_EQ(lookAt->GetEyePoi(LookAtModule::Right), human->GetPoi(BonePoi::RightEye));
  EXPECT_FALSE(lookAt->IsTargetSet());
  // A chain's joints and effectors as the file names them: two feet under the pelvis.
  BoneIKChain* legs = ik->GetChain(std::string("IK_DEMO_LEGS"));
  ASSERT_NE(legs, nullptr);
  EXPECT_EQ(legs->GetNumEffectors(), 2u);
  EXPECT_EQ(legs->GetEffector(0u)->GetBonePoi(), human->GetPoi(std::string("LeftFootCenter")));
  // The disabilities are the current user model's.
  const bool impaired = std::string(GetParam()) != "UserModel6 - Default.usi";
  EXPECT_EQ(human->GetDisabilityModel()->GetNumDisabilities() > 0, impaired);

  const std::string log = vantor::test::ReadFile("Kestrum.log");
  EXPECT_NE(log.find("RoM Report:\n=====================\n"), std::string::npos);
  EXPECT_NE(log.find("Torque Report:\n=====================\n"), std::string::npos);
  EXPECT_NE(log.find("Parsing humanoid file completed successfully!"), std::string::npos);
  const unsigned cycles = human->GetGaitModule()->GetNumGaitCycles();
  EXPECT_GT(cycles, 0u);
  EXPECT_NE(log.find("Parsing Gait Cycles...\n"), std::string::npos);
  EXPECT_NE(log.find("...found: " + std::to_string(cycles) + " Gait Cycles.\n"), std::string::npos);
  // An update with nothing pending succeeds.
  EXPECT_TRUE(human->Update());
}

INSTANTIATE_TEST_SUITE_P(DataSet, HumanModelCreate,
                         ::testing::Values("UserModel6 - Default.usi",
                                           "UserModel7 - Older Adult.usi",
                                           "UserModel8 - Low Vision.usi",
                                           "UserModel9 - Hearing Loss.usi",
                                           "UserModel10 - Reduced Dexterity.usi"));

// A point of interest of no known name is the human's point of the unknown id; an effector on any
// name that is no point's name takes that point, the first such point.
TEST(HumanModelChains, AnEffectorOnAPointOfNoKnownNameTakesThePointOfNoKnownName) {
  HumanWorld world;
  const std::string pad =
      EditedCopy(kHumanoid, "Pad.xml", "<poi name=\"LeftHeel\"",
                 "<poi name=\"LeftHeelPad\" bone=\"LeftFoot\" posRel=\"0.01,0.05,-0.03\"/>\n"
                 "      <poi name=\"LeftHeel\"");
  const std::string file =
      EditedCopy(pad, "Humanoid.xml", "<ikEffectorPoi name=\"LeftFootCenter\"",
                 "<ikEffectorPoi name=\"Pad\" poi=\"Pad\"/><ikEffectorPoi name=\"LeftFootCenter\"");
  std::unique_ptr<HumanModel> human = BuildHuman(file);
  BonePoi* point = human->GetPoi(BonePoi::Unknown);
  ASSERT_NE(point, nullptr);
  EXPECT_EQ(point->GetName(), "LeftHeelPad");
  BoneIKChain* legs = human->GetIKManager()->GetChain(std::string("IK_DEMO_LEGS"));
  ASSERT_NE(legs, nullptr);
  ASSERT_EQ(legs->GetNumEffectors(), 3u);
  BoneIKChainNode* effector = legs->GetEffector(0u);
  EXPECT_EQ(effector->GetName(), "Pad");
  EXPECT_EQ(effector->GetBonePoi(), point);
  EXPECT_EQ(*effector->GetEffectorParent(), "LeftAnkle_joint");
}
