// The bone rotator: the conversion codes, and rotations imposed on named bones of the standard
// avatar read back from the Cal3D skeleton.
#include <gtest/gtest.h>

#include <cal3d/cal3d.h>
#include <cal3d/corekeyframe.h>
#include <cal3d/coretrack.h>

#include <cmath>

#include "AvatarTestSupport.h"
#include "Human/Avatar/Cal3DBoneRotator.h"

using namespace avatartest;

namespace {

// Compares the four components with their signs, so q and -q count as different here although both
// describe the same rotation.
void ExpectQuat(const osg::Quat& actual, double x, double y, double z, double w,
                const std::string& what) {
  EXPECT_NEAR(actual.x(), x, 1e-6) << what;
  EXPECT_NEAR(actual.y(), y, 1e-6) << what;
  EXPECT_NEAR(actual.z(), z, 1e-6) << what;
  EXPECT_NEAR(actual.w(), w, 1e-6) << what;
}

}  // namespace

TEST(Cal3DBoneRotator, ConversionCodesForwardAndReverse) {
  // The three vector components differ in size, so a swapped axis or a lost sign in a conversion
  // shows up. The length is about 0.975, not 1, so a conversion that normalised its input would
  // fail the table.
  const osg::Quat q(0.1, 0.2, 0.3, 0.9);
  const osg::Quat r0(0.0, 0.0, 0.6, 0.8);
  const osg::Quat k(0.0, 0.707, 0.0, 0.707);
  // Codes 2, 3, 8 and 9 give the identity forwards and convert only in reverse, while code 12
  // gives the identity both ways. Code 5 multiplies by r0 on the right; OSG applies the left
  // operand first, so the reference rotation acts after the converted one.
  const struct {
    int code;
    osg::Quat forward, reverse;
  } rows[] = {
      {0, {0.1, 0.2, 0.3, 0.9}, {0.1, 0.2, 0.3, 0.9}},
      {1, {-0.1, -0.2, -0.3, 0.9}, {-0.1, -0.2, -0.3, 0.9}},
      {2, {0, 0, 0, 1}, {0.2, 0.3, 0.1, 0.9}},
      {3, {0, 0, 0, 1}, {0.2, -0.1, 0.3, 0.9}},
      {4, {-0.2, 0.1, -0.3, 0.9}, {-0.2, 0.1, -0.3, 0.9}},
      {5, osg::Quat(-0.2, 0.1, -0.3, 0.9) * r0, osg::Quat(-0.2, 0.1, -0.3, 0.9) * r0},
      {6, {-0.2, -0.3, -0.1, 0.9}, {-0.2, -0.3, -0.1, 0.9}},
      {7, {-0.2, 0.3, 0.1, 0.9}, {-0.2, 0.3, 0.1, 0.9}},
      {8, {0, 0, 0, 1}, osg::Quat(-0.1, 0.3, 0.2, 0.9) * k},
      {9, {0, 0, 0, 1}, {-0.2, 0.3, -0.1, 0.9}},
      {12, {0, 0, 0, 1}, {0, 0, 0, 1}},
  };
  for (const auto& row : rows) {
    const auto code = static_cast<Cal3DBoneRotator::QTransform>(row.code);
    const std::string what = "code " + std::to_string(row.code);
    const osg::Quat f = Cal3DBoneRotator::Convert(code, q, r0, false);
    const osg::Quat r = Cal3DBoneRotator::Convert(code, q, r0, true);
    ExpectQuat(f, row.forward.x(), row.forward.y(), row.forward.z(), row.forward.w(), what);
    ExpectQuat(r, row.reverse.x(), row.reverse.y(), row.reverse.z(), row.reverse.w(), what);
  }
  // Code 8 multiplies by its constant without normalising.
  EXPECT_NEAR(
      Cal3DBoneRotator::Convert(Cal3DBoneRotator::QT_Identity8, osg::Quat(), r0, true).length(),
      0.707 * std::sqrt(2.0), 1e-9);
}

TEST(Cal3DBoneRotator, HeadingPitchRollTurnsAboutXThenYThenZ) {
  osg::Quat q;
  Cal3DBoneRotator::HPRtoQuaternion(osg::Vec3f(90, 0, 0), q);
  // A turn of 90 degrees about x carries +y onto +z, which fixes both the unit (degrees) and the
  // sense of the turn.
  const osg::Vec3d y = q * osg::Vec3d(0, 1, 0);
  EXPECT_NEAR(y.z(), 1.0, 1e-6);
  Cal3DBoneRotator::HPRtoQuaternion(osg::Vec3f(30, 40, 50), q);
  // This is pi as the nearest float holds it. It differs from the double value by about 9e-8, well
  // inside the tolerance of 1e-6.
  const double r = 3.1415927410125732 / 180.0;
  // This OSG constructor applies its angle and axis pairs in the order given, so the expected
  // value turns about x first and z last.
  const osg::Quat expected(static_cast<float>(30 * r), osg::Vec3d(1, 0, 0),
                           static_cast<float>(40 * r), osg::Vec3d(0, 1, 0),
                           static_cast<float>(50 * r), osg::Vec3d(0, 0, 1));
  ExpectQuat(q, expected.x(), expected.y(), expected.z(), expected.w(), "hpr");
}

TEST(Cal3DBoneRotator, ImposedRotationsReachTheAvatarBones) {
  World world;
  Human man(Cal3DModule::MT_RamsisMan);
  ASSERT_TRUE(man.Load(kStandardAvatar));
  Cal3DBoneRotator* rotator = man.avatar()->GetBoneRotator();
  platform::CharacterModel* character = man.character();
  // The rotator's two animations must be registered in the core model under the ids it keeps,
  // since the mixer addresses an animation by its id.
  EXPECT_EQ(character->GetCoreModel()->getCoreAnimationId("DirectBoneControlDummyAnimation"),
            rotator->GetDummyAnimationID(0));
  EXPECT_EQ(character->GetCoreModel()->getCoreAnimationId("DirectBoneControlDummyAnimation2"),
            rotator->GetDummyAnimationID(1));
  EXPECT_FLOAT_EQ(rotator->GetDummyAnimation(0)->getDuration(), 0.5f);
  EXPECT_FLOAT_EQ(rotator->GetDummyAnimation(1)->getDuration(), 1.0f);
  EXPECT_EQ(rotator->GetDummyAnimation(1)->getCoreTrack(0), nullptr) << "bone 0 has no track";

  // Each bone's own rotation is the converted one: code 4 for the body ((-y, x, -z, w)), codes 6
  // and 7 for the arms below the corrected shoulders. The pelvis hangs from the unrotated root,
  // so its absolute rotation is its own.
  const double s = std::sin(0.25), c = std::cos(0.25);  // half of 0.5 rad
  // Worked rows: LeftKnee_j has code 4, so (s, 0, 0, c) becomes (-y, x, -z, w) = (0, s, 0, c).
  // LeftElbow_j has code 6, (-y, -z, -x, w), which moves the same input to (0, 0, -s, c).
  // RightElbow_j has code 7, (-y, z, x, w), which moves a z turn onto y.
  const struct {
    const char* bone;
    osg::Quat human;  // rotation in the human's axes
    osg::Quat expected;
    bool absolute;
  } rows[] = {
      {"LeftKnee_j", {s, 0, 0, c}, {0, s, 0, c}, false},
      {"RightUpperLeg_j", {0, s, 0, c}, {-s, 0, 0, c}, false},
      {"Pelvis_j", {0, 0, s, c}, {0, 0, -s, c}, true},
      {"LeftElbow_j", {s, 0, 0, c}, {0, 0, -s, c}, false},
      {"RightElbow_j", {0, 0, s, c}, {0, s, 0, c}, false},
  };
  for (const auto& row : rows) {
    const int id = character->GetCoreBoneID(row.bone);
    ASSERT_GE(id, 0) << row.bone;
    rotator->ImposeBoneRotation(static_cast<unsigned>(id), row.human);
  }
  // One update after all the calls carries the imposed rotations into the skeleton. The null pose
  // adds no joint rotations of its own.
  man.avatar()->Update(nullptr);
  for (const auto& row : rows) {
    const int id = character->GetCoreBoneID(row.bone);
    CalBone* bone = character->GetCalModel()->getSkeleton()->getBone(id);
    const CalQuaternion& q = row.absolute ? bone->getRotationAbsolute() : bone->getRotation();
    ExpectQuat(osg::Quat(q.x, q.y, q.z, q.w), row.expected.x(), row.expected.y(), row.expected.z(),
               row.expected.w(), row.bone);
  }
  // The identity on a code-5 shoulder puts its reference rotation (the arm correction) back.
  const int shoulder = character->GetCoreBoneID("LeftShoulder_j");
  // The first animation holds the reference rotation of the bone, the second the one that is
  // driven. Both are read from the keyframes directly, with no update in between.
  CalCoreKeyframe* reference =
      rotator->GetDummyAnimation(0)->getCoreTrack(shoulder)->getCoreKeyframe(0);
  CalCoreKeyframe* driven =
      rotator->GetDummyAnimation(1)->getCoreTrack(shoulder)->getCoreKeyframe(0);
  // This moves the driven keyframe off its reference first. Without it, a second call that did
  // nothing would pass as well. The identity converts to the identity under code 5, and its
  // product with the reference is the reference itself.
  rotator->ImposeBoneRotation(static_cast<unsigned>(shoulder), osg::Quat(0.3, 0, 0, 0.95));
  rotator->ImposeBoneRotation(static_cast<unsigned>(shoulder), osg::Quat());
  EXPECT_FLOAT_EQ(driven->getRotation().x, reference->getRotation().x);
  EXPECT_FLOAT_EQ(driven->getRotation().w, reference->getRotation().w);
  // A quarter turn about x has sin(45 degrees) = 0.707 as its x component, so 0.5 separates it
  // clearly from no correction.
  EXPECT_GT(std::fabs(reference->getRotation().x), 0.5f) << "the arm correction is a quarter turn";
  // Bone 0 and unknown ids are left alone.
  rotator->ImposeBoneRotation(0u, osg::Quat(0.3, 0, 0, 0.95));
  // Id 999 lies beyond the skeleton, so it must be refused before it is used to look up a track.
  rotator->ImposeBoneRotation(999u, osg::Quat(0.3, 0, 0, 0.95));
  man.avatar()->Update(nullptr);
  const CalQuaternion& root = character->GetCalModel()->getSkeleton()->getBone(0)->getRotation();
  // A unit quaternion with w = 1 has no room for a vector part, so this one component shows that
  // the root is unrotated.
  EXPECT_FLOAT_EQ(root.w, 1.0f);
}
