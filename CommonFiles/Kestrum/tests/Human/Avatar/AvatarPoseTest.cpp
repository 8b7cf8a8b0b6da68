// A joint rotation of the human, imposed on the standard avatar, turns the avatar's limb as it
// turns the human's: the avatar bone below the joint lands where the human rotation puts it.
#include <gtest/gtest.h>

#include "AvatarTestSupport.h"
#include "Body/Cal3DBoneInfo.h"
#include "Body/DataConfiguration.h"
#include "Body/DataJoint.h"

using namespace avatartest;

namespace {

// One case: the joint to turn, the joint whose avatar bone is measured, and the turning axis in
// the human frame. The measured bone must lie off the axis, or it would stay put and the check
// would prove nothing.
struct Turn {
  BoneJoint::JID joint, below;
  osg::Vec3d axis;
};

// Turns each joint by 0.6 rad about its axis and checks where the avatar bone below it lands.
void ExpectLimbsFollow(Human& man, const std::vector<Turn>& rows) {
  Cal3DModule* avatar = man.avatar();
  platform::CharacterModel* character = man.character();
  // The avatar bone's position in the human frame.
  auto placed = [&](BoneJoint::JID joint) {
    // The position is read from the character on each call, so the same lambda gives values before
    // and after an update. OSG multiplies row vectors, hence the matrix on the right.
    return osg::Vec3d(
               character->GetBoneAbsoluteTranslation(avatar->GetCalBoneInfo(joint)->m_calBoneId)) *
           avatar->GetAvatarToHumanMatrix();
  };
  for (const Turn& row : rows) {
    const std::string name = BoneJoint::ConvertJIDToStr(row.joint);
    // Both points must be taken before the update, with the avatar at rest; the reset at the end
    // of each pass keeps this true for the next row.
    const osg::Vec3d pivot = placed(row.joint), before = placed(row.below);
    const osg::Quat turn(0.6, row.axis);
    DataConfiguration pose;
    DataJoint* joint = new DataJoint();
    joint->SetName(name);
    joint->SetJID(row.joint);
    joint->SetQuatRel(turn);
    // The pointer is used again after this call: the reset below changes the joint through it and
    // relies on the pose seeing that change.
    pose.AddJointData(joint);
    avatar->Update(&pose);
    // With the bone 0.3 below the pivot and the x axis, the offset (0, 0, -0.3) becomes about (0,
    // 0.169, -0.248). A limb that failed to follow would be about 0.18 off, far beyond the
    // tolerance.
    const osg::Vec3d expected = pivot + turn * (before - pivot);
    const osg::Vec3d after = placed(row.below);
    EXPECT_LT((after - expected).length(), 1e-4)
        << name << ": expected " << expected.x() << " " << expected.y() << " " << expected.z()
        << ", got " << after.x() << " " << after.y() << " " << after.z();
    // Back to rest.
    joint->SetQuatRel(osg::Quat());
    // The default quaternion is the identity, so this update must bring the bone back; otherwise
    // the turns of successive rows would add up.
    avatar->Update(&pose);
    EXPECT_LT((placed(row.below) - before).length(), 1e-5) << name;
  }
}

}  // namespace

TEST(AvatarPose, AvatarLimbsTurnLikeTheHumansJoints) {
  // Declared before the human so that the work folder and the KestrumObject setup exist first and
  // the folder outlives the human.
  World world;
  Human man(Cal3DModule::MT_RamsisMan);
  ASSERT_TRUE(man.Load(kStandardAvatar));
  ExpectLimbsFollow(man,
                    {
                        {BoneJoint::RightElbow_joint, BoneJoint::RightWrist_joint, {1, 0, 0}},
                        {BoneJoint::LeftElbow_joint, BoneJoint::LeftWrist_joint, {1, 0, 0}},
                        {BoneJoint::LeftWrist_joint, BoneJoint::LeftMiddleA_joint, {0, 1, 0}},
                        {BoneJoint::RightWrist_joint, BoneJoint::RightIndexA_joint, {1, 0, 0}},
                        {BoneJoint::LeftShoulder_joint, BoneJoint::LeftElbow_joint, {1, 0, 0}},
                        {BoneJoint::RightShoulder_joint, BoneJoint::RightElbow_joint, {0, 1, 0}},
                        {BoneJoint::LeftKnee_joint, BoneJoint::LeftAnkle_joint, {1, 0, 0}},
                        {BoneJoint::RightUpperLeg_joint, BoneJoint::RightKnee_joint, {0, 1, 0}},
                        {BoneJoint::Neck_joint, BoneJoint::Head_joint, {0, 1, 0}},
                    });
}

TEST(AvatarPose, UnturnedAvatarsFollowTooOfTypesTwoAndThree) {
  World world;
  // The small avatar is written once and loaded for both model types, each into a fresh human. Its
  // bones are already in human axes, unlike those of the standard avatar.
  const std::string path = WriteSmallAvatar(world.dir.Path(), "Small", StandardBonesInHumanFrame());
  for (auto type : {Cal3DModule::MT_QuelpWoman, Cal3DModule::MT_QuelpBoy}) {
    Human small(type);
    ASSERT_TRUE(small.Load(path));
    ExpectLimbsFollow(small,
                      {
                          {BoneJoint::LeftElbow_joint, BoneJoint::LeftWrist_joint, {0, 0, 1}},
                          {BoneJoint::RightKnee_joint, BoneJoint::RightAnkle_joint, {1, 0, 0}},
                          {BoneJoint::UpperTorso_joint, BoneJoint::LeftShoulder_joint, {1, 0, 0}},
                      });
  }
}
