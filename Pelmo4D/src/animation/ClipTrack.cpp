/*
 * Plays a skeletal animation, a blend-shape animation or both on one shared clip time. Each update
 * runs the blend envelope, lets its state changes start or pause playback, advances the clip time
 * and samples the animations into the output pose. All clips register in a locked global set,
 * through which a removed animation is cleared from each clip that refers to it.
 */
#include "animation/ClipTrack.h"

#include <OgreAnimation.h>
#include <OgreAnimationTrack.h>
#include <OgreKeyFrame.h>

#include <cmath>
#include <mutex>
#include <set>

#include "animation/Pose.h"

namespace Pelmo {

namespace {

// Every clip track that exists, so that an animation about to be freed can be taken from them.
// Never destroyed: clips held by objects of static lifetime may go after the end of main.
std::mutex& liveClipsLock() {
  static auto* lock = new std::mutex;
  return *lock;
}

std::set<ClipTrack*>& liveClips() {
  static auto* clips = new std::set<ClipTrack*>;
  return *clips;
}

}  // namespace

ClipTrack::ClipTrack(Ogre::Animation* skeletal, unsigned short rootHandle,
                     Ogre::Animation* blendShape)
    : skeletalAnimation(skeletal),
      blendShapeAnimation(blendShape),
      rootBoneHandle(rootHandle),
      playState(PAUSE),
      loop(false),
      dieAtFirstLoop(false),
      clipTime(0.0f),
      lastTrackState(BLEND_IN) {
  // The skeletal animation decides length and name when both are given; with neither, the length
  // is 0 and the name empty.
  const Ogre::Animation* main = skeletal != nullptr ? skeletal : blendShape;
  clipLength = main != nullptr ? main->getLength() : 0.0f;
  animName = main != nullptr ? main->getName() : std::string();
  // Registered last, when the animation pointers are already set for animationRemoved to compare.
  std::lock_guard<std::mutex> lock(liveClipsLock());
  liveClips().insert(this);
}

ClipTrack::~ClipTrack() {
  std::lock_guard<std::mutex> lock(liveClipsLock());
  liveClips().erase(this);
}

// Must run before the animation is freed, since clips hold plain pointers to it. A clip that still
// has its other animation plays on.
void ClipTrack::animationRemoved(const Ogre::Animation* animation) {
  if (animation == nullptr) return;
  std::lock_guard<std::mutex> lock(liveClipsLock());
  for (ClipTrack* clip : liveClips()) {
    if (clip->skeletalAnimation == animation) clip->skeletalAnimation = nullptr;
    if (clip->blendShapeAnimation == animation) clip->blendShapeAnimation = nullptr;
    if (clip->skeletalAnimation == nullptr && clip->blendShapeAnimation == nullptr)
      clip->playState = PAUSE;
  }
}

void ClipTrack::firstUpdate(float) {}

void ClipTrack::updateTrack(float time, float dt, const Pose& input, Pose& output) {
  // The envelope goes first, because the code below reacts to the state it leaves.
  AnimationTrack::updateTrack(time, dt, input, output);
  // Only a change of state touches playback, so a state set through setClipState holds until the
  // next change. A new clip stays paused during its blend-in unless told otherwise, and a looping
  // clip keeps moving while it blends out.
  if (trackState != lastTrackState) {
    if (trackState == BLEND_NONE) playState = PLAY;
    if (trackState == BLEND_OUT && !loop) playState = PAUSE;
    lastTrackState = trackState;
  }
  // A clip whose animations were deleted has nothing left to play.
  if (skeletalAnimation == nullptr && blendShapeAnimation == nullptr) playState = PAUSE;
  if (playState == PLAY) {
    clipTime += dt;
    if (clipLength <= 0.0f) {
      // Nothing to loop over: a clip without length has ended.
      clipTime = 0.0f;
      playState = PAUSE;
    } else if (loop) {
      // Keeps the overshoot, so the loop stays even: with length 2, a time of 1.9 plus a step of
      // 0.3 wraps to 0.2.
      clipTime = std::fmod(clipTime, clipLength);
    } else if (clipTime >= clipLength) {
      // Stops exactly on the end, so the last frame is held.
      clipTime = clipLength;
      playState = PAUSE;
    }
  }
  // Sampled while paused too, so a paused clip still writes its current frame.
  samplePose(output, clipTime);
}

void ClipTrack::samplePose(Pose& pose, float time) const {
  if (skeletalAnimation != nullptr)
    Pose::sampleSkeletalAnimation(skeletalAnimation, rootBoneHandle, time, pose);
  if (blendShapeAnimation != nullptr)
    Pose::sampleBlendShapeAnimation(blendShapeAnimation, time, pose);
}

void ClipTrack::getBoneSet(std::set<unsigned short>& bones) {
  if (skeletalAnimation == nullptr) return;
  for (const auto& entry : skeletalAnimation->_getNodeTrackList()) bones.insert(entry.first);
}

void ClipTrack::getBlendShapeSet(std::set<unsigned short>& blendShapes) {
  // In Ogre, vertex track handle 0 stands for the mesh's shared geometry.
  if (blendShapeAnimation == nullptr || !blendShapeAnimation->hasVertexTrack(0)) return;
  const Ogre::VertexAnimationTrack* track = blendShapeAnimation->getVertexTrack(0);
  // Only pose tracks refer to blend shapes; a morph track moves the vertices themselves.
  if (track->getAnimationType() != Ogre::VAT_POSE || track->getNumKeyFrames() == 0) return;
  for (const auto& ref : track->getVertexPoseKeyFrame(0)->getPoseReferences())
    blendShapes.insert(ref.poseIndex);
}

// Takes effect at the next update, where a change of the blend state can still override it.
void ClipTrack::setClipState(ClipState state) { playState = state; }

std::string ClipTrack::toString() const {
  return "ClipTrack[" + AnimationTrack::toString() + ",animName=" + animName +
         ",playState=" + (playState == PLAY ? "PLAY" : "PAUSE") + ",loop=" + (loop ? "1" : "0") +
         ",dieAtFirstLoop=" + (dieAtFirstLoop ? "1" : "0") + "]";
}

}  // namespace Pelmo
