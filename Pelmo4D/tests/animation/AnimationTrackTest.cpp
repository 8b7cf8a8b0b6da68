// The track envelope, the clip track and the speed-modulated track, on animations built in memory.
#include <gtest/gtest.h>

#include <OgreAnimation.h>
#include <OgreAnimationTrack.h>
#include <OgreKeyFrame.h>

#include <cmath>
#include <memory>

#include "animation/AnimationTrack.h"
#include "animation/ClipTrack.h"
#include "animation/Pose.h"
#include "animation/SpeedModulatedTrack.h"

using namespace Pelmo;

namespace {

// A track with only the envelope.
class EnvelopeTrack : public AnimationTrack {
 public:
  EnvelopeTrack() = default;
  explicit EnvelopeTrack(const std::string& name_) : AnimationTrack(name_) {}
  // Keeps each call's time, so a test can prove that there was exactly one call and that it
  // carried the time of the first update.
  void firstUpdate(float time) override { firstUpdates.push_back(time); }
  void updateTrack(float time, float dt, const Pose& input, Pose& output) override {
    AnimationTrack::updateTrack(time, dt, input, output);
  }
  void getBoneSet(std::set<unsigned short>&) override {}
  void getBlendShapeSet(std::set<unsigned short>&) override {}
  std::vector<float> firstUpdates;
};

// Counts through a reference to the test's own integer, so the count can still be read after the
// track is gone, and a copied hook adds to the same total.
class CountingHook : public AnimationTrack::DestructionHook {
 public:
  explicit CountingHook(int& calls_) : calls(calls_) {}
  void trackDestroyed() override { ++calls; }
  int& calls;
};

// Bone 3 turns about y from 0 at time 0 to `angle` radians at `length`.
std::unique_ptr<Ogre::Animation> turningAnimation(float length, float angle = 1.0f) {
  // With length 0 both key frames fall at time 0, which is the input of the zero-length clip
  // check.
  auto animation = std::make_unique<Ogre::Animation>("turn", length);
  Ogre::NodeAnimationTrack* track = animation->createNodeTrack(3);
  track->createNodeKeyFrame(0.0f)->setRotation(Ogre::Quaternion::IDENTITY);
  track->createNodeKeyFrame(length)->setRotation(
      Ogre::Quaternion(Ogre::Radian(angle), Ogre::Vector3::UNIT_Y));
  return animation;
}

// Weight and state expected right after the update at this absolute time.
struct EnvelopeStep {
  float time;
  float weight;
  AnimationTrack::TrackState state;
};

// One life of a single track: the steps run in order on the same object, so each expectation
// depends on the steps before it. A maxDuration of -1 sets no limit.
struct EnvelopeCase {
  const char* what;
  float blendTime;
  float maxDuration;
  float blendOutAt;  // time at which blendOut(blendOutTime) is called before the update; -1: never
  float blendOutTime;
  std::vector<EnvelopeStep> steps;
};

}  // namespace

TEST(AnimationTrackTest, EnvelopeFollowsBlendInBlendOutAndMaxDuration) {
  using T = AnimationTrack;
  // While blending in, the weight is the time since the first update divided by the blend time:
  // first update at 2.0, blend time 1, so 2.5 gives 0.5. Fading out subtracts elapsed time /
  // blendOutTime from the weight last reached: 0.5 at 0.75, then 0.5 - 0.25 = 0.25 at 1.0, and 0
  // at 1.25, so the track dies after half of its 1 s fade. With the duration limit, a track begun
  // at 1.0 still lives at 3.0, exactly 2 s later, with weight 2 / 10 = 0.2; at 3.01 it is dead but
  // keeps that weight.
  const EnvelopeCase cases[] = {
      {"blend time 0 is fully in at once",
       0.0f,
       -1.0f,
       -1.0f,
       0.0f,
       {{5.0f, 1.0f, T::BLEND_NONE}, {6.0f, 1.0f, T::BLEND_NONE}}},
      {"blend-in of 1 s",
       1.0f,
       -1.0f,
       -1.0f,
       0.0f,
       {{2.0f, 0.0f, T::BLEND_IN},
        {2.5f, 0.5f, T::BLEND_IN},
        {3.0f, 1.0f, T::BLEND_NONE},
        {9.0f, 1.0f, T::BLEND_NONE}}},
      {"blend out during blend-in falls from the weight reached",
       1.0f,
       -1.0f,
       0.75f,
       1.0f,
       {{0.0f, 0.0f, T::BLEND_IN},
        {0.5f, 0.5f, T::BLEND_IN},
        {0.75f, 0.5f, T::BLEND_OUT},
        {1.0f, 0.25f, T::BLEND_OUT},
        {1.25f, 0.0f, T::DEAD}}},
      {"blendOut(0) dies at the next update",
       0.0f,
       -1.0f,
       1.0f,
       0.0f,
       {{0.0f, 1.0f, T::BLEND_NONE}, {1.0f, 0.0f, T::DEAD}}},
      {"max duration 2 dies after 2 s whatever its state",
       10.0f,
       2.0f,
       -1.0f,
       0.0f,
       {{1.0f, 0.0f, T::BLEND_IN}, {3.0f, 0.2f, T::BLEND_IN}, {3.01f, 0.2f, T::DEAD}}},
  };
  for (const EnvelopeCase& c : cases) {
    SCOPED_TRACE(c.what);
    EnvelopeTrack track;
    track.setBlendTime(c.blendTime);
    track.setMaxDuration(c.maxDuration);
    Pose pose;
    for (const EnvelopeStep& step : c.steps) {
      // The exact comparison works because both numbers come from the same literal; a blendOutAt
      // that matches no step would never trigger. The call precedes the update, so the fade starts
      // from the weight of the previous step, 0.5, and not from the 0.75 that blending in would
      // have reached by now.
      if (step.time == c.blendOutAt) track.blendOut(c.blendOutTime);
      // The step length stays 0.1 whatever the gap between the times, so the expected weights hold
      // only if the envelope follows the absolute time and not the sum of the steps.
      track.updateTrack(step.time, 0.1f, pose, pose);
      EXPECT_NEAR(step.weight, track.getWeight(), 1e-5f) << "at " << step.time;
      EXPECT_EQ(step.state, track.getTrackState()) << "at " << step.time;
    }
    ASSERT_EQ(1u, track.firstUpdates.size());
    EXPECT_EQ(c.steps.front().time, track.firstUpdates.front());
  }
}

// Ids are consecutive in order of construction, so no other track may be created between these
// three. A track without a name takes one from its id, and a track that has never been updated
// already reports BLEND_IN.
TEST(AnimationTrackTest, IdsNamesTextAndDestructionHook) {
  EnvelopeTrack first;
  EnvelopeTrack named("walk");
  EnvelopeTrack unnamed;
  EXPECT_EQ(first.getID() + 1, named.getID());
  EXPECT_EQ(named.getID() + 1, unnamed.getID());
  EXPECT_EQ("track-" + std::to_string(unnamed.getID()), unnamed.getName());
  EXPECT_EQ("AnimationTrack[id=" + std::to_string(named.getID()) + ",name=walk,state=BLEND_IN]",
            named.toString());

  int calls = 0;
  {
    EnvelopeTrack track;
    track.setDestructionHook(new CountingHook(calls));
    EXPECT_EQ(0, calls);
  }
  EXPECT_EQ(1, calls);

  // A hook holds nothing of the track's: a copy is a hook of its own, told by its own track.
  {
    EnvelopeTrack track, other;
    // The pointer is kept only to copy the hook while its track still lives. Both tracks die at
    // the end of the block and each tells its own hook, which raises the count from 1 to 3.
    auto* hook = new CountingHook(calls);
    track.setDestructionHook(hook);
    other.setDestructionHook(new CountingHook(*hook));
  }
  EXPECT_EQ(3, calls);
}

TEST(ClipTrackTest, NonLoopingClipHoldsWhileBlendingInThenPlaysToItsEnd) {
  const auto animation = turningAnimation(1.0f);
  // The animation is held by the test and declared before the clip, so it outlives it. The null
  // last argument means that there is no mesh animation.
  ClipTrack clip(animation.get(), 0xFFFF, nullptr);
  clip.setBlendTime(0.5f);
  EXPECT_EQ("turn", clip.getAnimName());
  std::set<unsigned short> bones;
  clip.getBoneSet(bones);
  EXPECT_EQ(std::set<unsigned short>{3}, bones);

  Pose pose;
  clip.updateTrack(0.0f, 0.0f, Pose(), pose);
  EXPECT_EQ(AnimationTrack::BLEND_IN, clip.getTrackState());
  EXPECT_EQ(ClipTrack::PAUSE, clip.getClipState());
  EXPECT_FLOAT_EQ(0.0f, clip.getClipTime());
  clip.updateTrack(0.25f, 0.25f, Pose(), pose);
  EXPECT_FLOAT_EQ(0.0f, clip.getClipTime());  // held on the first frame while blending in

  clip.updateTrack(0.5f, 0.25f, Pose(), pose);  // fully in: plays from this step on
  EXPECT_EQ(ClipTrack::PLAY, clip.getClipState());
  EXPECT_FLOAT_EQ(0.25f, clip.getClipTime());
  // Five more steps would bring the clip time to 0.25 + 5 * 0.25 = 1.5; the clip stops at its
  // length of 1 and pauses there. Steps of 0.25 are exact in binary, so the number of passes does
  // not depend on rounding.
  for (float t = 0.75f; t < 2.0f; t += 0.25f) clip.updateTrack(t, 0.25f, Pose(), pose);
  EXPECT_EQ(ClipTrack::PAUSE, clip.getClipState());
  EXPECT_FLOAT_EQ(1.0f, clip.getClipTime());
  EXPECT_NEAR(1.0f, pose.boneRotations.at(3).getYaw().valueRadians(), 1e-5f);
  // Only the tail of the text is compared, so the id printed before it does not matter.
  EXPECT_NE(std::string::npos, clip.toString().find(",animName=turn,playState=PAUSE,loop=0,"
                                                    "dieAtFirstLoop=0]"));

  clip.setClipState(ClipTrack::PLAY);
  clip.blendOut(1.0f);  // a non-looping clip freezes when it blends out
  clip.updateTrack(2.0f, 0.25f, Pose(), pose);
  EXPECT_EQ(ClipTrack::PAUSE, clip.getClipState());
}

TEST(ClipTrackTest, LoopingClipWrapsAndZeroLengthClipEnds) {
  const auto animation = turningAnimation(2.0f);
  ClipTrack clip(animation.get(), 0xFFFF, nullptr);
  clip.setLoop(true);
  clip.setClipState(ClipTrack::PLAY);
  Pose pose;
  // The clip moves by the step length even on its first update at time 0, here by 1.9 s.
  clip.updateTrack(0.0f, 1.9f, Pose(), pose);
  EXPECT_NEAR(1.9f, clip.getClipTime(), 1e-5f);
  // 1.9 + 0.3 = 2.2 runs past the length of 2, and the remainder of 0.2 is kept; restarting from 0
  // would lose time on each loop.
  clip.updateTrack(0.3f, 0.3f, Pose(), pose);
  EXPECT_NEAR(0.2f, clip.getClipTime(), 1e-5f);

  // A looping clip without length has nothing to wrap over: it ends instead of dividing by 0.
  const auto still = turningAnimation(0.0f);
  ClipTrack zero(still.get(), 0xFFFF, nullptr);
  zero.setLoop(true);
  zero.setClipState(ClipTrack::PLAY);
  zero.updateTrack(0.0f, 0.5f, Pose(), pose);
  EXPECT_EQ(0.0f, zero.getClipTime());
  EXPECT_EQ(ClipTrack::PAUSE, zero.getClipState());
  // Interpolating between two key frames at the same time could divide 0 by 0, and the result
  // would then show up as NaN in the rotation.
  EXPECT_FALSE(std::isnan(pose.boneRotations.at(3).w));
}

// The two shapes cross over: shape 1 rises from 0 to 1 while shape 4 falls from 1 to 0, so swapped
// indices would show at any time but the middle.
TEST(ClipTrackTest, BlendShapeClipReportsAndSamplesItsWeights) {
  Ogre::Animation animation("faces", 1.0f);
  Ogre::VertexAnimationTrack* track = animation.createVertexTrack(0, Ogre::VAT_POSE);
  Ogre::VertexPoseKeyFrame* k0 = track->createVertexPoseKeyFrame(0.0f);
  k0->addPoseReference(1, 0.0f);
  k0->addPoseReference(4, 1.0f);
  Ogre::VertexPoseKeyFrame* k1 = track->createVertexPoseKeyFrame(1.0f);
  k1->addPoseReference(1, 1.0f);
  k1->addPoseReference(4, 0.0f);

  // Without a skeleton animation the clip takes its name and length from the mesh animation and
  // reports no bones.
  ClipTrack clip(nullptr, 0xFFFF, &animation);
  EXPECT_EQ("faces", clip.getAnimName());
  EXPECT_FLOAT_EQ(1.0f, clip.getClipLength());
  std::set<unsigned short> shapes, bones;
  clip.getBlendShapeSet(shapes);
  clip.getBoneSet(bones);
  EXPECT_EQ((std::set<unsigned short>{1, 4}), shapes);
  EXPECT_TRUE(bones.empty());
  Pose pose;
  // Samples at a given time without an update, so neither the clip's clock nor its envelope plays
  // a part. A quarter of the way gives 0.25 and 1 - 0.25 = 0.75.
  clip.samplePose(pose, 0.25f);
  EXPECT_NEAR(0.25f, pose.blendShapeWeights.at(1), 1e-5f);
  EXPECT_NEAR(0.75f, pose.blendShapeWeights.at(4), 1e-5f);
}

// A mesh animation whose vertex track morphs the vertices (no pose references) animates no blend
// shape: the clip reports none and samples none.
TEST(ClipTrackTest, MorphClipReportsNoBlendShapes) {
  Ogre::Animation animation("melt", 1.0f);
  Ogre::VertexAnimationTrack* track = animation.createVertexTrack(0, Ogre::VAT_MORPH);
  track->createVertexMorphKeyFrame(0.0f);
  track->createVertexMorphKeyFrame(1.0f);

  ClipTrack clip(nullptr, 0xFFFF, &animation);
  std::set<unsigned short> shapes;
  clip.getBlendShapeSet(shapes);
  EXPECT_TRUE(shapes.empty());
  Pose pose;
  clip.samplePose(pose, 0.5f);
  EXPECT_TRUE(pose.blendShapeWeights.empty());
}

TEST(SpeedModulatedTrackTest, FactorScalesTheWrappedTracksClockAndEnvelopeIsForwarded) {
  const auto animation = turningAnimation(10.0f);
  auto* clip = new ClipTrack(animation.get(), 0xFFFF, nullptr);
  clip->setBlendTime(0.5f);
  SpeedModulatedTrack speed("Master SpeedModulatedTrack", clip);
  speed.setSpeedFactor(2.0f);
  Pose pose;
  // Each update after the first moves the wrapped clock by 0.1 * 2 = 0.2 s, so the weights over a
  // blend time of 0.5 s are 0, 0.2 / 0.5 = 0.4, 0.4 / 0.5 = 0.8, and 0.6 / 0.5 limited to 1.
  const float weights[] = {0.0f, 0.4f, 0.8f, 1.0f};
  for (int i = 0; i < 4; ++i) {
    // The clock starts at 5 to show that the blend is counted from the first update and not from
    // time 0.
    speed.updateTrack(5.0f + 0.1f * i, 0.1f, Pose(), pose);
    EXPECT_NEAR(weights[i], speed.getWeight(), 1e-4f) << "update " << i;
    EXPECT_EQ(clip->getTrackState(), speed.getTrackState());
  }
  EXPECT_EQ(AnimationTrack::BLEND_NONE, speed.getTrackState());
  // The clip is held until it is fully in, which happens on the fourth update; only that step of
  // 0.2 has been played.
  EXPECT_NEAR(0.2f, clip->getClipTime(), 1e-5f);  // played one scaled step

  // A new factor acts on later steps only.
  speed.setSpeedFactor(0.5f);
  speed.updateTrack(5.4f, 0.1f, Pose(), pose);
  // The new step is 0.1 * 0.5 = 0.05, added to the 0.2 already played. Rescaling the whole past
  // time would move the clip backwards.
  EXPECT_NEAR(0.25f, clip->getClipTime(), 1e-5f);

  speed.blendOut(0.0f);
  // The state changes within the call itself; a fade of 0 s kills the track only at its next
  // update.
  EXPECT_EQ(AnimationTrack::BLEND_OUT, clip->getTrackState());
  EXPECT_EQ(0.0f, speed.getBlendTime());
  std::ostringstream factor;
  factor << ", speedFactor=0.5]";
  EXPECT_EQ("SpeedModulatedTrack[" + clip->toString() + factor.str(), speed.toString());
}
