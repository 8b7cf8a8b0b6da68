#pragma once
#include <atomic>
#include <memory>
#include <set>
#include <string>
#include "Support/CopyPolicy.h"

namespace Pelmo {

class Pose;

// A node of the animation-track tree that an animated object evaluates every frame on the render
// thread: its identity (id and name), its blend-in / blend-out envelope (state and weight) and an
// optional destruction hook, which the track owns and tells when the track is destroyed.
// Subclasses write what they animate into the output pose after running the envelope
// (AnimationTrack::updateTrack). Tracks hold no lock: they are changed on the render thread, or
// under the lock of the parallel track that holds them. Tracks own resources (hook, children) and
// are never copied. Raises nothing.
class AnimationTrack {
 public:
  // A copy would run and delete the destruction hook twice.
  VANTOR_NO_COPY_NO_MOVE(AnimationTrack);
  enum TrackState { BLEND_IN = 0, BLEND_NONE = 1, BLEND_OUT = 2, DEAD = 3 };

  // Told once, when the track that holds it is destroyed.
  class DestructionHook {
   public:
    VANTOR_DEFAULT_COPY_AND_MOVE(DestructionHook);
    DestructionHook() = default;
    virtual ~DestructionHook() = default;
    virtual void trackDestroyed() = 0;
  };

  // Runs the hook's trackDestroyed, then frees it.
  virtual ~AnimationTrack();

  // Called once, at the first update, with its time.
  virtual void firstUpdate(float time) = 0;
  // The envelope; every subclass calls it first. Reads and writes no pose.
  virtual void updateTrack(float time, float dt, const Pose& input, Pose& output) = 0;
  // Add the bone handles / blend-shape indices the track animates.
  virtual void getBoneSet(std::set<unsigned short>& bones) = 0;
  virtual void getBlendShapeSet(std::set<unsigned short>& blendShapes) = 0;
  virtual float getElapsedTime() const;
  virtual float getWeight() const;
  virtual float getBlendTime() const;
  virtual void setBlendTime(float time);
  virtual TrackState getTrackState() const;
  // State BLEND_OUT over `time` seconds from the weight reached at the next update.
  virtual void blendOut(float time);
  // The track dies once this long has passed since its first update; -1: no limit.
  virtual void setMaxDuration(float duration);
  // "AnimationTrack[id=<id>,name=<name>,state=<state>]".
  virtual std::string toString() const;

  const std::string& getName() const { return name; }
  int getID() const { return id; }
  // Takes the hook over; a hook set before is overwritten, not freed.
  void setDestructionHook(DestructionHook* hook) { destructionHook = hook; }

  // "BLEND_IN", "BLEND_NONE", "BLEND_OUT", "DEAD"; "" for any other value.
  static std::string stateText(TrackState state);

 protected:
  // Named "track-" and the id.
  AnimationTrack();
  explicit AnimationTrack(const std::string& name);

  DestructionHook* destructionHook;
  TrackState trackState;
  float weight;
  float blendTime;
  float startTime;
  float elapsedTime;
  float maxDuration;
  int id;
  std::string name;
  float blendOutStartTime;
  float blendOutStartWeight;

 private:
  // Ids 0, 1, 2 ... in construction order, never handed out twice (tracks are made on several
  // threads).
  static std::atomic<int> m_trackIDCounter;
};

}  // namespace Pelmo
