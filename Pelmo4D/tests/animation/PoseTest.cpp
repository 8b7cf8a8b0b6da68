/*
 * Checks the pose value type and its static helpers. The first tests need only a Pose and cover
 * its default state, its text dump and copying. The fixture tests build small skeletons and
 * animations on a headless Ogre, sample them into a pose at a given time, compose the binding pose
 * into it and ask where a bone ends up. Sampling yields values relative to the binding pose until
 * addInitialState is applied, so the sampling tests compare with plain key frame values.
 */
#include <gtest/gtest.h>

#include <OgreAnimation.h>
#include <OgreAnimationTrack.h>
#include <OgreBone.h>
#include <OgreKeyFrame.h>

#include <limits>

#include "animation/Pose.h"
#include "core/PelmoException.h"
#include "support/HeadlessOgre.h"

using namespace Pelmo;

namespace {

const Ogre::Quaternion kQuarterY(Ogre::Degree(90), Ogre::Vector3::UNIT_Y);
// Quarter turns about different axes do not commute, so a product of the two constants shows in
// which order rotations were composed.
const Ogre::Quaternion kQuarterZ(Ogre::Degree(90), Ogre::Vector3::UNIT_Z);

// The tolerance is absolute and applies to each component separately, not to the distance between
// the vectors.
void expectVector(const Ogre::Vector3& expected, const Ogre::Vector3& actual,
                  float tolerance = 1e-5f) {
  EXPECT_NEAR(expected.x, actual.x, tolerance);
  EXPECT_NEAR(expected.y, actual.y, tolerance);
  EXPECT_NEAR(expected.z, actual.z, tolerance);
}

void expectQuaternion(const Ogre::Quaternion& expected, const Ogre::Quaternion& actual) {
  EXPECT_TRUE(pelmo_test::sameRotation(expected, actual)) << expected << " vs " << actual;
}

class PoseTest : public testing::Test {
 protected:
  // Outlives the skeleton pointers, which are locals of the test bodies and so are released before
  // the fixture is destroyed.
  pelmo_test::HeadlessOgre ogre;
};

}  // namespace

TEST(PoseValueTest, DefaultPoseIsEmptyAndDumpsItsHeadings) {
  const Pose pose;
  EXPECT_FALSE(pose.hasRootTranslation());
  // The largest float in x is the mark of an unset root translation, which the dump prints as
  // not_set.
  EXPECT_EQ(std::numeric_limits<float>::max(), pose.rootTranslation.x);
  EXPECT_TRUE(pose.boneRotations.empty());
  EXPECT_TRUE(pose.blendShapeWeights.empty());
  EXPECT_EQ(
      "Pelmo::Pose data:\n\tRoot Translationnot_set\n\tSkeleton Bone Rotations:\n"
      "\tBlend Shape Weights:\n",
      pose.dump());
}

TEST(PoseValueTest, DumpListsEntriesInAscendingOrder) {
  Pose pose;
  pose.rootTranslation = Ogre::Vector3(1, 2.5f, -3);
  // Both maps are filled with the higher key first, so the ascending order in the dump cannot come
  // from insertion. Rotations print as w x y z, and 1/3 is cut to the six significant digits of a
  // default stream.
  pose.boneRotations[7] = Ogre::Quaternion(1, 0, 0, 0);
  pose.boneRotations[2] = Ogre::Quaternion(0, 1, 0, 0);
  pose.blendShapeWeights[3] = 0.25f;
  pose.blendShapeWeights[1] = 1.0f / 3.0f;
  EXPECT_EQ(
      "Pelmo::Pose data:\n\tRoot Translation1 2.5 -3\n\tSkeleton Bone Rotations:\n"
      "\t\t2 - 0 1 0 0\n\t\t7 - 1 0 0 0\n\tBlend Shape Weights:\n\t\t1 - 0.333333\n"
      "\t\t3 - 0.25\n",
      pose.dump());
}

TEST(PoseValueTest, CopiesAreDeepAndSelfAssignmentKeepsThePose) {
  Pose pose;
  pose.boneRotations[1] = kQuarterY;
  pose.blendShapeWeights[0] = 0.5f;
  pose.rootTranslation = Ogre::Vector3(1, 2, 3);

  Pose& alias = pose;
  // An assignment that emptied the target before copying would lose the entries here, since source
  // and target are the same object.
  pose = alias;
  EXPECT_EQ(1u, pose.boneRotations.size());
  EXPECT_EQ(0.5f, pose.blendShapeWeights[0]);
  EXPECT_EQ(Ogre::Vector3(1, 2, 3), pose.rootTranslation);

  Pose copy;
  copy = pose;
  // Changes to the copy must not reach the original, whose rotation and shape weight are checked
  // afterwards.
  copy.boneRotations[1] = Ogre::Quaternion::IDENTITY;
  copy.blendShapeWeights.clear();
  expectQuaternion(kQuarterY, pose.boneRotations[1]);
  EXPECT_EQ(1u, pose.blendShapeWeights.size());
}

TEST_F(PoseTest, SamplesSkeletalAnimationBetweenKeyFrames) {
  Ogre::SkeletonPtr skeleton = ogre.createUpperBody();
  const unsigned short hips = skeleton->getBone("Hips")->getHandle();
  const unsigned short arm = skeleton->getBone("RightArm")->getHandle();

  Ogre::Animation* anim = skeleton->createAnimation("wave", 2.0f);
  // The track is recognised as the root's by the handle passed to the sampler; its translation
  // becomes the pose's root translation.
  Ogre::NodeAnimationTrack* root = anim->createNodeTrack(hips, skeleton->getBone(hips));
  root->createNodeKeyFrame(0.0f)->setTranslate(Ogre::Vector3(0, 0, 0));
  root->createNodeKeyFrame(2.0f)->setTranslate(Ogre::Vector3(2, 0, -4));
  Ogre::NodeAnimationTrack* armTrack = anim->createNodeTrack(arm, skeleton->getBone(arm));
  armTrack->createNodeKeyFrame(0.0f)->setRotation(Ogre::Quaternion::IDENTITY);
  Ogre::TransformKeyFrame* end = armTrack->createNodeKeyFrame(2.0f);
  end->setRotation(kQuarterY);
  end->setTranslate(Ogre::Vector3(5, 5, 5));  // only the root's translation counts

  Pose pose;
  pose.boneRotations[arm] = kQuarterZ;  // replaced by the sample
  // Time 1 lies halfway between the keys at 0 and 2: the translation (2, 0, -4) is halved to (1,
  // 0, -2) and the quarter turn becomes 45 degrees.
  Pose::sampleSkeletalAnimation(anim, hips, 1.0f, pose);
  ASSERT_TRUE(pose.hasRootTranslation());
  expectVector(Ogre::Vector3(1, 0, -2), pose.rootTranslation);
  expectQuaternion(Ogre::Quaternion(Ogre::Degree(45), Ogre::Vector3::UNIT_Y),
                   pose.boneRotations[arm]);
  EXPECT_EQ(2u, pose.boneRotations.size());  // the root track's rotation is there too

  // Sampling exactly at the end must give the last key frame and not wrap round to the first. The
  // pose is reused, so the old values have to be overwritten too.
  Pose::sampleSkeletalAnimation(anim, hips, 2.0f, pose);
  expectVector(Ogre::Vector3(2, 0, -4), pose.rootTranslation);
  expectQuaternion(kQuarterY, pose.boneRotations[arm]);
}

TEST_F(PoseTest, AnimationWithoutRootTrackLeavesTranslationUnset) {
  Ogre::SkeletonPtr skeleton = ogre.createUpperBody();
  const unsigned short arm = skeleton->getBone("LeftArm")->getHandle();
  Ogre::Animation* anim = skeleton->createAnimation("arm_only", 1.0f);
  Ogre::NodeAnimationTrack* track = anim->createNodeTrack(arm, skeleton->getBone(arm));
  track->createNodeKeyFrame(0.0f)->setRotation(kQuarterZ);
  track->createNodeKeyFrame(1.0f)->setRotation(kQuarterZ);

  Pose pose;
  // A translation left over from earlier use: sampling an animation without a root track has to
  // reset it, not keep it.
  pose.rootTranslation = Ogre::Vector3(1, 1, 1);
  Pose::sampleSkeletalAnimation(anim, skeleton->getRootBones().front()->getHandle(), 0.5f, pose);
  EXPECT_FALSE(pose.hasRootTranslation());
  expectQuaternion(kQuarterZ, pose.boneRotations[arm]);

  // addInitialState then leaves the translation alone.
  Pose::addInitialState(pose, skeleton.get());
  EXPECT_FALSE(pose.hasRootTranslation());
}

TEST_F(PoseTest, ZeroLengthAnimationGivesKeyFrameZeroWhateverTheTime) {
  Ogre::SkeletonPtr skeleton = ogre.createUpperBody();
  const unsigned short arm = skeleton->getBone("RightArm")->getHandle();
  const unsigned short empty = skeleton->getBone("RightHand")->getHandle();
  // A length of 0 leaves no span to interpolate over or to wrap the time in, so 0.7 and 5.0 must
  // give the same result as 0.
  Ogre::Animation* anim = skeleton->createAnimation("still", 0.0f);
  anim->createNodeTrack(arm, skeleton->getBone(arm))
      ->createNodeKeyFrame(0.0f)
      ->setRotation(kQuarterY);
  anim->createNodeTrack(empty, skeleton->getBone(empty));  // no key frames: nothing to sample

  for (float time : {0.0f, 0.7f, 5.0f}) {
    Pose pose;
    Pose::sampleSkeletalAnimation(anim, skeleton->getRootBones().front()->getHandle(), time, pose);
    expectQuaternion(kQuarterY, pose.boneRotations[arm]);
    // A track without key frames leaves no entry at all, not even an identity rotation.
    EXPECT_EQ(0u, pose.boneRotations.count(empty));
  }
}

TEST_F(PoseTest, SamplesBlendShapeWeights) {
  Ogre::Animation anim("smile", 2.0f);
  // In Ogre, handle 0 is the track of the shared geometry, while sub-meshes count from 1.
  Ogre::VertexAnimationTrack* track = anim.createVertexTrack(0, Ogre::VAT_POSE);
  Ogre::VertexPoseKeyFrame* k0 = track->createVertexPoseKeyFrame(0.0f);
  k0->addPoseReference(4, 0.0f);
  k0->addPoseReference(6, 1.0f);
  Ogre::VertexPoseKeyFrame* k1 = track->createVertexPoseKeyFrame(1.0f);
  k1->addPoseReference(4, 1.0f);
  k1->addPoseReference(6, 0.0f);
  Ogre::VertexPoseKeyFrame* k2 = track->createVertexPoseKeyFrame(2.0f);
  // Pose 6 is left out of the last key frame on purpose; the check at the end of the animation
  // depends on it.
  k2->addPoseReference(4, 0.2f);
  // A track on a sub-mesh is ignored.
  anim.createVertexTrack(1, Ogre::VAT_POSE)
      ->createVertexPoseKeyFrame(0.0f)
      ->addPoseReference(9, 1.0f);

  Pose pose;
  pose.blendShapeWeights[4] = 7.0f;  // replaced
  // A quarter of the way from key 0 to key 1, pose 4 rises from 0 to 0.25 and pose 6 falls from 1
  // to 0.75.
  Pose::sampleBlendShapeAnimation(&anim, 0.25f, pose);
  EXPECT_FLOAT_EQ(0.25f, pose.blendShapeWeights[4]);
  EXPECT_FLOAT_EQ(0.75f, pose.blendShapeWeights[6]);
  EXPECT_EQ(0u, pose.blendShapeWeights.count(9));

  Pose atEnd;
  Pose::sampleBlendShapeAnimation(&anim, 2.0f, atEnd);
  EXPECT_FLOAT_EQ(0.2f, atEnd.blendShapeWeights[4]);
  // Exactly on the last key, only the poses it references are written, so pose 6 has no entry, not
  // even one of weight 0.
  EXPECT_EQ(1u, atEnd.blendShapeWeights.size());

  Ogre::Animation still("still", 0.0f);
  still.createVertexTrack(0, Ogre::VAT_POSE)
      ->createVertexPoseKeyFrame(0.0f)
      ->addPoseReference(2, 0.6f);
  Pose fromStill;
  Pose::sampleBlendShapeAnimation(&still, 3.0f, fromStill);
  EXPECT_FLOAT_EQ(0.6f, fromStill.blendShapeWeights[2]);
}

TEST_F(PoseTest, AddInitialStateComposesWithTheBindingPose) {
  Ogre::SkeletonPtr skeleton = ogre.createSkeleton("bent");
  Ogre::Bone* root = skeleton->createBone("root");
  root->setPosition(0, 2, 0);
  // The argument is the bone's handle, which is the key used for the child in boneRotations below.
  Ogre::Bone* child = root->createChild(1);
  child->setPosition(1, 0, 0);
  child->setOrientation(kQuarterZ);
  // Stores the current positions and orientations as the initial state, so it must come after they
  // have been set.
  skeleton->setBindingPose();

  Pose pose;
  pose.rootTranslation = Ogre::Vector3(1, 0, 0);
  pose.boneRotations[1] = kQuarterY;
  pose.blendShapeWeights[0] = 0.5f;
  Pose::addInitialState(pose, skeleton.get());
  // The root's binding position is added to the sampled translation: (0, 2, 0) + (1, 0, 0).
  expectVector(Ogre::Vector3(1, 2, 0), pose.rootTranslation);
  // The binding rotation stands on the left and the pose's rotation is applied within it; the
  // reverse product would be a different rotation.
  expectQuaternion(kQuarterZ * kQuarterY, pose.boneRotations[1]);
  EXPECT_EQ(0.5f, pose.blendShapeWeights[0]);
}

TEST_F(PoseTest, BonePositionInPoseAppliesAncestorRotations) {
  Ogre::SkeletonPtr skeleton = ogre.createUpperBody();
  const unsigned short spine3 = skeleton->getBone("spine3")->getHandle();
  const unsigned short hand = skeleton->getBone("RightHand")->getHandle();

  Pose empty;
  // Bones without an entry in the pose add no rotation, so an empty pose gives the plain binding
  // positions.
  expectVector(Ogre::Vector3(0, 1, 0), Pose::getBonePositionInPose(skeleton.get(), "Hips", empty));
  // Right hand: hips, spine and arm offsets summed, arm along -x.
  expectVector(Ogre::Vector3(-0.70f, 1.47f, 0),
               Pose::getBonePositionInPose(skeleton.get(), "RightHand", empty));

  // Turning spine3 a quarter about Y swings the whole arm from -x to +z.
  Pose turned;
  turned.boneRotations[spine3] = kQuarterY;
  turned.boneRotations[hand] = kQuarterZ;  // the bone's own rotation does not move it
  // The turn is about the vertical axis, so the height of 1.47 stays and the reach of 0.70 moves
  // from x to z.
  expectVector(Ogre::Vector3(0, 1.47f, 0.70f),
               Pose::getBonePositionInPose(skeleton.get(), "RightHand", turned));
  // The root translation of the pose is ignored.
  turned.rootTranslation = Ogre::Vector3(10, 10, 10);
  expectVector(Ogre::Vector3(0, 1.47f, 0.70f),
               Pose::getBonePositionInPose(skeleton.get(), "RightHand", turned));
}

TEST_F(PoseTest, UnknownBoneNameThrowsWithTheName) {
  Ogre::SkeletonPtr skeleton = ogre.createUpperBody();
  try {
    Pose::getBonePositionInPose(skeleton.get(), "Tail", Pose());
    // Without this line the test would pass when nothing is thrown, because the only other check
    // sits in the handler.
    FAIL() << "no exception";
  } catch (const PelmoException& e) {
    EXPECT_EQ("No bone in the skeleton with this name: Tail", e.getReason());
  }
}
