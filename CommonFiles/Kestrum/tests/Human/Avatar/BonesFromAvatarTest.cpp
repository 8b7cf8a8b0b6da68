// Bones and joints built on the avatar's records, as the humanoid reader builds them: each bone
// takes its corrected box, each joint the record of its own slot and the record's position as
// its anchor.
#include <gtest/gtest.h>

#include "AvatarTestSupport.h"
#include "Body/Bone.h"
#include "Body/BoneGeometry.h"
#include "Body/BoneJoint.h"
#include "Body/Cal3DBoneInfo.h"
#include "Foundation/OrientedBoundingBox.h"

using namespace avatartest;

TEST(BonesFromAvatar, ArmBonesAndJointsStandOnTheAvatarRecords) {
  World world;
  Human man(Cal3DModule::MT_RamsisMan);
  ASSERT_TRUE(man.Load(kStandardAvatar));
  Cal3DModule* avatar = man.avatar();
  const struct {
    Bone::BID id;
    BoneGeometry::Shape shape;
  } parts[] = {{Bone::RootBone, BoneGeometry::ShapeNull},
               {Bone::RightUpperArm, BoneGeometry::ShapeCapsule},
               {Bone::RightLowerArm, BoneGeometry::ShapeCapsule},
               {Bone::RightHand, BoneGeometry::ShapeBox}};
  std::vector<Bone*> bones;
  for (const auto& part : parts) {
    Cal3DBoneInfo* info = avatar->GetCalBoneInfo(part.id);
    ASSERT_NE(info, nullptr) << Bone::ConvertBIDToStr(part.id);
    Bone* bone = new Bone(part.id, info, part.shape, 1.0);
    bone->SetPosAbsFromBB();
    bones.push_back(bone);
    if (part.shape == BoneGeometry::ShapeNull) continue;
    // The bone sits in its corrected box, whose sizes its geometry copies.
    for (int k = 0; k < 3; ++k) {
      EXPECT_NEAR(bone->GetPosAbs()[k], info->m_collisionBox->GetPosPtr()[k], 1e-9);
      EXPECT_DOUBLE_EQ(bone->GetGeometry()->GetOBB()->GetSizePtr()[k],
                       info->m_collisionBox->GetSizePtr()[k]);
    }
  }
  const struct {
    const char* name;
    BoneJoint::JID id;
    BoneJoint::Type type;
  } links[] = {{"RightShoulder_joint", BoneJoint::RightShoulder_joint, BoneJoint::Ball},
               {"RightElbow_joint", BoneJoint::RightElbow_joint, BoneJoint::Universal},
               {"RightWrist_joint", BoneJoint::RightWrist_joint, BoneJoint::Universal}};
  std::vector<BoneJoint*> joints;
  for (int i = 0; i < 3; ++i) {
    Cal3DBoneInfo* info = avatar->GetCalBoneInfo(links[i].id);
    BoneJoint* joint =
        new BoneJoint(links[i].name, bones[i], bones[i + 1], links[i].type, info, nullptr);
    joint->SetPosAnchorInit(info->m_pos);
    joints.push_back(joint);
    // The segment below the joint hangs from it: its box's top is at the anchor.
    Cal3DBoneInfo* below = avatar->GetCalBoneInfo(static_cast<Bone::BID>(links[i].id + 1));
    if (i < 2) {
      EXPECT_NEAR(
          below->m_collisionBox->GetPosPtr()[2] + below->m_collisionBox->GetSizePtr()[2] / 2,
          joint->GetPosAnchorInit()[2], 1e-9)
          << links[i].name;
    }
  }
  // A joint given another joint's record is refused.
  EXPECT_TRUE(StopsWith(
      [&] {
        BoneJoint wrong("RightElbow_joint", bones[1], bones[2], BoneJoint::Universal,
                        avatar->GetCalBoneInfo(BoneJoint::RightWrist_joint), nullptr);
      },
      "0551"));

  for (Bone* bone : bones) {
    bone->SetNodeParent(nullptr);
    if (bone->GetGeometry()) bone->GetGeometry()->SetNodeParent(nullptr);
  }
  for (BoneJoint* joint : joints) joint->SetNodeParent(nullptr);
  for (BoneJoint* joint : joints) delete joint;
  for (Bone* bone : bones) {
    delete bone->GetGeometry();
    delete bone;
  }
}
