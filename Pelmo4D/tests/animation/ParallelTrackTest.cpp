// The track mixer: blend operations per priority, removal of dead children, layering order,
// starving layers and the child-table operations.
#include <gtest/gtest.h>

#include <OgreAnimation.h>
#include <OgreAnimationTrack.h>
#include <OgreKeyFrame.h>

#include <memory>

#include "animation/ClipTrack.h"
#include "animation/ParallelTrack.h"
#include "animation/Pose.h"
#include "support/HeadlessOgre.h"

using namespace Pelmo;

namespace {

const Ogre::Quaternion kQuarterY(Ogre::Degree(90), Ogre::Vector3::UNIT_Y);
// Half of the quarter turn, which is what a weight of 0.5 makes of kQuarterY when the mix starts
// from identity.
const Ogre::Quaternion kHalfQuarterY(Ogre::Degree(45), Ogre::Vector3::UNIT_Y);

// A leaf that writes fixed values (bone 1, blend shape 2, a root translation) at a fixed weight,
// and records the input it was given.
class FixedTrack : public AnimationTrack {
 public:
  FixedTrack(float weight_, const Ogre::Quaternion& rotation_, float shape_,
             const Ogre::Vector3& translation_)
      : rotation(rotation_), shape(shape_), translation(translation_) {
    weight = weight_;
    // With no blend in or out under way, the weight given here stays fixed. ChildTableOperations
    // also needs this starting state to tell which child was blended out.
    trackState = BLEND_NONE;
  }
  void firstUpdate(float) override {}
  void updateTrack(float, float, const Pose& input, Pose& output) override {
    seenInput = input;
    output.boneRotations[1] = rotation;
    output.blendShapeWeights[2] = shape;
    output.rootTranslation = translation;
    // The state changes only after the output is written, so the values of the dying update are
    // complete and can still be mixed.
    if (dieNow) trackState = DEAD;
  }
  void getBoneSet(std::set<unsigned short>& bones) override { bones.insert(reportedBone); }
  void getBlendShapeSet(std::set<unsigned short>& shapes) override { shapes.insert(2); }

  Ogre::Quaternion rotation;
  float shape;
  Ogre::Vector3 translation;
  Pose seenInput;
  bool dieNow = false;
  // Kept apart from bone 1, which updateTrack writes, so that a test can announce a bone that the
  // output does not contain.
  unsigned short reportedBone = 1;
};

// The start values are chosen so that the blend operations can be told apart. Override and
// additive both give a shape weight of 1.0, but the root x comes out as 3, 2.5 or 2 for override,
// additive and interpolate.
Pose neutralPose() {
  Pose pose;
  pose.rootTranslation = Ogre::Vector3(1, 0, 0);
  pose.boneRotations[1] = Ogre::Quaternion::IDENTITY;
  pose.blendShapeWeights[2] = 0.5f;
  return pose;
}

class HookFlag : public AnimationTrack::DestructionHook {
 public:
  explicit HookFlag(bool& flag_) : flag(flag_) {}
  void trackDestroyed() override { flag = true; }
  // A reference to a local of the test, which must be declared before the mixer because the hook
  // may still fire while the mixer is destroyed.
  bool& flag;
};

}  // namespace

TEST(ParallelTrackTest, BlendOperationsMixByWeight) {
  struct Case {
    const char* what;
    bool setOp;
    ParallelTrack::BlendOp op;
    float weight;
    Ogre::Quaternion rotation;
    float shape;
    Ogre::Vector3 translation;
  };
  // Child: quarter turn about y, blend shape 1.0, translation (3, 0, 0); mix so far: identity,
  // 0.5, (1, 0, 0).
  const Case cases[] = {
      {"no op set: OVERRIDE ignores the weight", false, ParallelTrack::OVERRIDE, 0.5f, kQuarterY,
       1.0f, Ogre::Vector3(3, 0, 0)},
      {"ADDITIVE", true, ParallelTrack::ADDITIVE, 0.5f, kHalfQuarterY, 1.0f,
       Ogre::Vector3(2.5f, 0, 0)},
      {"INTERPOLATE", true, ParallelTrack::INTERPOLATE, 0.5f, kHalfQuarterY, 0.75f,
       Ogre::Vector3(2, 0, 0)},
  };
  // At weight 0.5 ADDITIVE gives shape 0.5 + 0.5 * 1 = 1 and x 1 + 0.5 * 3 = 2.5. INTERPOLATE goes
  // half of the way to the child: shape 0.5 + 0.5 * (1 - 0.5) = 0.75 and x 1 + 0.5 * (3 - 1) = 2.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ParallelTrack mixer("mixer");
    if (c.setOp) mixer.setPriorityBlendOp(3, c.op);
    EXPECT_EQ(c.op, mixer.getPriorityBlendOp(3));
    mixer.addTrack(new FixedTrack(c.weight, kQuarterY, 1.0f, Ogre::Vector3(3, 0, 0)), 3);
    Pose pose = neutralPose();
    // The same pose is input and output, so the mix starts from the neutral values and the result
    // replaces them in place.
    mixer.updateTrack(0.0f, 0.1f, pose, pose);
    EXPECT_TRUE(pelmo_test::sameRotation(c.rotation, pose.boneRotations.at(1)))
        << pose.boneRotations.at(1);
    EXPECT_NEAR(c.shape, pose.blendShapeWeights.at(2), 1e-5f);
    EXPECT_TRUE(c.translation.positionEquals(pose.rootTranslation, 1e-5f)) << pose.rootTranslation;
  }
}

TEST(ParallelTrackTest, LayersFoldInPriorityThenInsertionOrder) {
  ParallelTrack mixer;
  // Priority 0 gets no operation and so overrides: the base replaces the neutral pose before the
  // two interpolating children see it.
  mixer.setPriorityBlendOp(1, ParallelTrack::INTERPOLATE);
  auto* base = new FixedTrack(1.0f, kQuarterY, 1.0f, Ogre::Vector3(2, 0, 0));
  auto* first = new FixedTrack(0.5f, Ogre::Quaternion::IDENTITY, 0.0f, Ogre::Vector3(0, 0, 0));
  auto* second = new FixedTrack(0.5f, Ogre::Quaternion::IDENTITY, 0.0f, Ogre::Vector3(0, 0, 0));
  mixer.addTrack(first, 1);
  mixer.addTrack(second, 1);
  mixer.addTrack(base, 0);  // added last, mixed first
  Pose pose = neutralPose();
  mixer.updateTrack(0.0f, 0.1f, pose, pose);
  // Each child of priority 1 sees the mix so far and halves the shape weight.
  EXPECT_NEAR(1.0f, first->seenInput.blendShapeWeights.at(2), 1e-5f);
  EXPECT_NEAR(0.5f, second->seenInput.blendShapeWeights.at(2), 1e-5f);
  EXPECT_NEAR(0.25f, pose.blendShapeWeights.at(2), 1e-5f);
  // The root x shrinks in the same steps: the base sets 2, the first child pulls it halfway to 0,
  // giving 1, and the second gives 0.5.
  EXPECT_NEAR(0.5f, pose.rootTranslation.x, 1e-5f);
}

TEST(ParallelTrackTest, DeadChildMixesOnceMoreAndIsDeletedAtTheNextUpdate) {
  ParallelTrack mixer;
  bool destroyed = false;
  auto* dying = new FixedTrack(1.0f, kQuarterY, 1.0f, Ogre::Vector3(3, 0, 0));
  // The hook reports the deletion without touching the child. After the second update the pointer
  // dangles and must not be used.
  dying->setDestructionHook(new HookFlag(destroyed));
  dying->dieNow = true;
  mixer.addTrack(dying, 0);
  Pose pose = neutralPose();
  mixer.updateTrack(0.0f, 0.1f, pose, pose);
  EXPECT_NEAR(1.0f, pose.blendShapeWeights.at(2), 1e-5f);
  EXPECT_FALSE(destroyed);
  // Dying does not remove the child at once; it stays in the table until the next update clears it
  // out.
  EXPECT_EQ(1u, mixer.getTracks().size());
  Pose next = neutralPose();
  mixer.updateTrack(0.1f, 0.1f, next, next);
  EXPECT_TRUE(destroyed);
  EXPECT_TRUE(mixer.getTracks().empty());
  // The neutral value is unchanged, so the dead child was taken out before the mixing and not
  // after it.
  EXPECT_NEAR(0.5f, next.blendShapeWeights.at(2), 1e-5f);
}

TEST(ParallelTrackTest, MissingBoneAndUnsetTranslationAreSkipped) {
  ParallelTrack mixer;
  mixer.setPriorityBlendOp(0, ParallelTrack::ADDITIVE);
  auto* child = new FixedTrack(1.0f, kQuarterY, 1.0f, Ogre::Vector3(3, 0, 0));
  child->reportedBone = 9;  // neither the child's pose nor the mix has bone 9
  mixer.addTrack(child, 0);
  Pose pose = neutralPose();
  // The largest float in x marks the translation as unset; adding the child's 3 must not turn it
  // into a real one.
  pose.rootTranslation = Ogre::Vector3(std::numeric_limits<float>::max(), 0, 0);
  mixer.updateTrack(0.0f, 0.1f, pose, pose);
  EXPECT_EQ(0u, pose.boneRotations.count(9));
  // The child wrote a quarter turn for bone 1, yet it has no effect: the mixer visits only the
  // bones named by getBoneSet.
  EXPECT_TRUE(pelmo_test::sameRotation(Ogre::Quaternion::IDENTITY, pose.boneRotations.at(1)));
  EXPECT_FALSE(pose.hasRootTranslation());
  // 0.5 + 1 * 1: additive mixing does not clamp a shape weight to 1.
  EXPECT_NEAR(1.5f, pose.blendShapeWeights.at(2), 1e-5f);
}

TEST(ParallelTrackTest, ChildTableOperations) {
  ParallelTrack mixer("mix");
  auto* a = new FixedTrack(1.0f, kQuarterY, 1.0f, Ogre::Vector3::ZERO);
  auto* b = new FixedTrack(1.0f, kQuarterY, 1.0f, Ogre::Vector3::ZERO);
  auto* c = new FixedTrack(1.0f, kQuarterY, 1.0f, Ogre::Vector3::ZERO);
  mixer.addTrack(a, 2);
  mixer.addTrack(b, 2);
  mixer.addTrack(c, 5);

  // The list starts with two entries to show that listTracks appends and does not clear it.
  std::vector<AnimationTrack*> listed = {c, c};
  mixer.listTracks(listed, 2);
  EXPECT_EQ((std::vector<AnimationTrack*>{c, c, a, b}), listed);
  // The qualified call bypasses virtual dispatch and yields the base class text, which the mixer's
  // own toString embeds ahead of its children.
  EXPECT_EQ("ParallelTrack[" +
                static_cast<const AnimationTrack&>(mixer).AnimationTrack::toString() +
                ",tracksCount=3:\n\t2\t" + a->toString() + "\n\t2\t" + b->toString() + "\n\t5\t" +
                c->toString() + "\n]",
            mixer.toString());

  mixer.blendOutTracks(1.0f, 5);
  EXPECT_EQ(AnimationTrack::BLEND_OUT, c->getTrackState());
  EXPECT_EQ(AnimationTrack::BLEND_NONE, a->getTrackState());

  testing::internal::CaptureStdout();
  mixer.removeTracks(2);
  const std::string printed = testing::internal::GetCapturedStdout();
  // The expected text can still ask a and b for their strings because removal leaves them alive.
  EXPECT_EQ("Removing track: " + a->toString() + "\nRemoving track: " + b->toString() + "\n",
            printed);
  EXPECT_EQ(1u, mixer.getTracks().size());
  delete a;  // detached, not deleted by the mixer
  delete b;
}

TEST(ParallelTrackTest, BlendClipTracksToAndStarvingLayers) {
  // Declared before the mixer, so it is destroyed after the clip tracks that were given its
  // address.
  Ogre::Animation animation("clip", 1.0f);
  animation.createNodeTrack(1)->createNodeKeyFrame(0.0f);
  ParallelTrack mixer;
  EXPECT_FALSE(mixer.areStarving(0));  // empty layer
  mixer.addTrack(new FixedTrack(1.0f, kQuarterY, 1.0f, Ogre::Vector3::ZERO), 0);
  EXPECT_FALSE(mixer.areStarving(0));  // no clip there

  auto* old = new ClipTrack(&animation, 0xFFFF, nullptr);
  old->setClipState(ClipTrack::PLAY);
  mixer.addTrack(old, 0);
  Pose pose = neutralPose();
  mixer.updateTrack(0.0f, 0.0f, pose, pose);
  EXPECT_FALSE(mixer.areStarving(0));  // playing
  // Steps to 0.5, 1.0 and 1.5 carry the clip past its length of 1; as it does not loop, it ends in
  // PAUSE.
  for (float t = 0.5f; t <= 1.5f; t += 0.5f) mixer.updateTrack(t, 0.5f, pose, pose);
  EXPECT_EQ(ClipTrack::PAUSE, old->getClipState());
  EXPECT_TRUE(mixer.areStarving(0));  // finished and fully in

  auto* looping = new ClipTrack(&animation, 0xFFFF, nullptr);
  looping->setLoop(true);
  // One call does both halves of the cross-fade: the old clip starts to blend out and the new one
  // starts to play, both over 0.25.
  mixer.blendClipTracksTo(looping, 0.25f, 0);
  EXPECT_EQ(AnimationTrack::BLEND_OUT, old->getTrackState());
  EXPECT_EQ(0.25f, old->getBlendTime());
  EXPECT_EQ(0.25f, looping->getBlendTime());
  EXPECT_EQ(ClipTrack::PLAY, looping->getClipState());
  // The finished clip is still in the layer, but one playing clip is enough to keep the layer from
  // starving.
  EXPECT_FALSE(mixer.areStarving(0));
}
