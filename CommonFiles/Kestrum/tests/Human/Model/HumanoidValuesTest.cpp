// How the humanoid reader takes the values of its attributes: exact texts for "auto", "true" and
// the effector directions, numbers read leniently, mapping axes rounded.
#include <gtest/gtest.h>

#include "Body/Bone.h"
#include "Body/BoneGroup.h"
#include "Body/BoneManager.h"
#include "Body/BonePoi.h"
#include "Human/Model/MappingSet.h"
#include "HumanModelTestSupport.h"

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
}
