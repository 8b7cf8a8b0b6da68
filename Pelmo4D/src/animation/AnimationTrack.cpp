/*
 * Runs the blend envelope that concrete tracks build on. The first update fixes the start time;
 * later ones derive the weight from the time passed, moving the state from BLEND_IN to BLEND_NONE
 * and, after blendOut, from BLEND_OUT to DEAD. Times are absolute frame times, and -1 marks a time
 * or limit not yet set.
 */
#include "animation/AnimationTrack.h"

namespace Pelmo {

std::atomic<int> AnimationTrack::m_trackIDCounter{0};

// The name needs the id, so the other constructor runs first with an empty name.
AnimationTrack::AnimationTrack() : AnimationTrack(std::string()) {
  name = "track-" + std::to_string(id);
}

AnimationTrack::AnimationTrack(const std::string& name_)
    : destructionHook(nullptr),
      trackState(BLEND_IN),
      weight(0.0f),
      blendTime(0.0f),
      startTime(-1.0f),
      elapsedTime(0.0f),
      maxDuration(-1.0f),
      id(m_trackIDCounter++),
      name(name_),
      blendOutStartTime(-1.0f),
      blendOutStartWeight(0.0f) {}

AnimationTrack::~AnimationTrack() {
  if (destructionHook != nullptr) {
    destructionHook->trackDestroyed();
    delete destructionHook;
  }
}

void AnimationTrack::updateTrack(float time, float, const Pose&, Pose&) {
  // The clock starts at the first update, not at construction, so a track made early loses none of
  // its blend-in.
  if (startTime == -1.0f) {
    startTime = time;
    firstUpdate(time);
  }
  const float elapsed = time - startTime;
  // The limit is tested before the blend, so it ends a track in whatever state it is; the weight
  // keeps its last value.
  if (maxDuration != -1.0f && elapsed > maxDuration) {
    trackState = DEAD;
    return;
  }
  switch (trackState) {
    case BLEND_IN:
      // With a blendTime of 2, the weight is 0.25 after 0.5 seconds; a blendTime of 0 or less
      // gives full weight at once.
      weight = blendTime > 0.0f ? elapsed / blendTime : 1.0f;
      if (weight >= 1.0f) {
        weight = 1.0f;
        trackState = BLEND_NONE;
      }
      break;
    case BLEND_OUT:
      if (blendOutStartTime == -1.0f) {
        blendOutStartTime = time;
        blendOutStartWeight = weight;
      }
      // The weight falls at 1 / blendTime per second from where it stood: from 0.4 with a
      // blendTime of 2 it reaches zero after 0.8 seconds, not 2.
      weight =
          blendTime > 0.0f ? blendOutStartWeight - (time - blendOutStartTime) / blendTime : 0.0f;
      if (weight <= 0.0f) {
        weight = 0.0f;
        trackState = DEAD;
      }
      break;
    case BLEND_NONE:
    case DEAD:
      break;
  }
}

float AnimationTrack::getElapsedTime() const { return elapsedTime; }
float AnimationTrack::getWeight() const { return weight; }
float AnimationTrack::getBlendTime() const { return blendTime; }
void AnimationTrack::setBlendTime(float time) { blendTime = time; }
AnimationTrack::TrackState AnimationTrack::getTrackState() const { return trackState; }
void AnimationTrack::setMaxDuration(float duration) { maxDuration = duration; }

// No frame time is known here, so the next update records the start. The given time replaces the
// blend-in time.
void AnimationTrack::blendOut(float time) {
  trackState = BLEND_OUT;
  blendTime = time;
}

std::string AnimationTrack::stateText(TrackState state) {
  switch (state) {
    case BLEND_IN:
      return "BLEND_IN";
    case BLEND_NONE:
      return "BLEND_NONE";
    case BLEND_OUT:
      return "BLEND_OUT";
    case DEAD:
      return "DEAD";
  }
  return "";
}

std::string AnimationTrack::toString() const {
  return "AnimationTrack[id=" + std::to_string(id) + ",name=" + name +
         ",state=" + stateText(trackState) + "]";
}

}  // namespace Pelmo
