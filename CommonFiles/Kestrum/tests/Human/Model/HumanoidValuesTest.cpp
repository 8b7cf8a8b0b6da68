// How the humanoid reader takes the values of its attributes: exact texts for "auto", "true" and
// the effector directions, numbers read leniently, mapping axes rounded, effector weights taken
// as the file gives them.
#include <gtest/gtest.h>

#include "Body/Bone.h"
#include "Body/BoneGroup.h"
#include "Body/BoneManager.h"
#include "Body/BonePoi.h"
#include "Human/Model/MappingSet.h"
#include "HumanModelTestSupport.h"
#include "Motion/IK/BoneIKChain.h"
#include "Motion/IK/BoneIKManager.h"

using namespace humantest;

TEST(HumanoidValues, ExactTextsAndLenientNumbers) {
  HumanWorld world;
  const struct {
    const char* from;
    const char* to;
  } edits[] = {
      {"region=\"LeftArm\" massPercentage=\"0.044\"", "region=\"LeftArm\" massPercentage=\"AUTO\""},
      {"region=\"RightArm\" massPercentage=\"0.044\"",
       "region=\"RightArm\" massPercentage=\"auto\""},
      {"<bone name=\"LeftUpperArm\" geometry=\"capsule\" scale=\"1\" canCollide=\"true\"",
       "<bone name=\"LeftUpperArm\" geometry=\"capsule\" scale=\"1\" canCollide=\"True\""},
      {"posRel=\"0,-0.088,-0.0685\" lookAt=\"0,-0.1,0\"",
       "posRel=\"0,-0.088,-0.0685\" upVector=\"0,-0.1,0\""},
      {"from=\"LeftHipAdduction\" to=\"LeftUpperLeg_joint\" axis=\"1\" inverse=\"false\"",
       "from=\"LeftHipAdduction\" to=\"LeftUpperLeg_joint\" axis=\"1.6\" inverse=\"false\""},
      {"from=\"LeftHipFlexion\" to=\"LeftUpperLeg_joint\" axis=\"0\" inverse=\"true\"",
       "from=\"LeftHipFlexion\" to=\"LeftUpperLeg_joint\" axis=\"-0.7\" inverse=\"True\""},
      // The first chain naming these effectors is IK_DEMO_HANDS.
      {"<ikEffectorPoi name=\"LeftPalm\" poi=\"LeftPalm\"/>",
       "<ikEffectorPoi name=\"LeftPalm\" poi=\"LeftPalm\" weight=\"-0.5\"/>"},
      {"<ikEffectorPoi name=\"RightPalm\" poi=\"RightPalm\"/>",
       "<ikEffectorPoi name=\"RightPalm\" poi=\"RightPalm\" weight=\"2.5\"/>"},
      {"<ikEffector name=\"lookAt\" parent=\"Head_joint\" posRel=\"0,-0.695,0.0525\"/>",
       "<ikEffector name=\"lookAt\" parent=\"Head_joint\" posRel=\"0,-0.695,0.0525\" "
       "weight=\"-2\"/>"},
  };
  std::string file = kHumanoid;
  for (const auto& edit : edits) file = EditedCopy(file, "Humanoid.xml", edit.from, edit.to);
  std::unique_ptr<HumanModel> human = BuildHuman(file);

  BoneManager* bones = human->GetBoneManager();
  EXPECT_DOUBLE_EQ(bones->GetBoneGroup(BoneGroup::LeftArm)->GetMassPercent(), 0.0)
      << "\"AUTO\" is no keyword: it reads as the number 0";
  EXPECT_GT(bones->GetBoneGroup(BoneGroup::RightArm)->GetMassPercent(), 0.0)
      << "\"auto\" shares what the other groups leave";
  EXPECT_FALSE(bones->GetBone(Bone::LeftUpperArm)->GetCanCollide());
  EXPECT_TRUE(bones->GetBone(Bone::RightUpperArm)->GetCanCollide());
  BonePoi* mouth = human->GetPoi(std::string("Mouth"));
  ASSERT_NE(mouth, nullptr);
  EXPECT_EQ(mouth->GetType(), BonePoi::PointOnly) << "an up vector without a look-at is not read";
  EXPECT_EQ(mouth->GetUpVector(), nullptr);
  MappingSet* set = human->GetMappingSet("clinicalGaitAngles");
  ASSERT_NE(set, nullptr);
  EXPECT_EQ(set->GetMappingJoint("LeftHipAdduction")->m_axis, 2);
  EXPECT_EQ(set->GetMappingJoint("LeftHipFlexion")->m_axis, 0);
  EXPECT_FALSE(set->GetMappingJoint("LeftHipFlexion")->m_inverse);
  EXPECT_TRUE(set->GetMappingJoint("RightHipFlexion")->m_inverse);
  EXPECT_EQ(set->GetMappingJoint("Nothing"), nullptr);

  // A weight given is the effector's weight, whatever its sign; without one it stays 1.
  BoneIKManager* ik = human->GetIKManager();
  const struct {
    const char* chain;
    const char* effector;
    double weight;
  } weights[] = {
      {"IK_DEMO_HANDS", "LeftPalm", -0.5},          {"IK_DEMO_HANDS", "RightPalm", 2.5},
      {"IK_HEAD_LOOK_AT", "lookAt", -2.0},          {"IK_DEMO_LEGS", "LeftFootCenter", 1.0},
      {"IK_GRASP_LEFT_PALM_FREE", "LeftPalm", 1.0},
  };
  for (const auto& w : weights) {
    BoneIKChain* chain = ik->GetChain(std::string(w.chain));
    ASSERT_NE(chain, nullptr) << w.chain;
    BoneIKChainNode* effector = chain->GetEffector(std::string(w.effector));
    ASSERT_NE(effector, nullptr) << w.effector;
    EXPECT_DOUBLE_EQ(effector->GetEffectorWeight(), w.weight) << w.chain << " " << w.effector;
  }
}
