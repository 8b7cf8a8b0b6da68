#pragma once
#include <string>
#include "Support/CopyPolicy.h"

#include "animation/AnimationTrack.h"

namespace Pelmo {

// Runs one wrapped track faster or slower: its own clock advances by the frame step times the
// speed factor, and the wrapped track is driven with that clock and the scaled step. Envelope
// queries and changes go to the wrapped track, so the envelope others see is the wrapped
// track's. Owns the wrapped track. Raises nothing.
class SpeedModulatedTrack : public AnimationTrack {
 public:
  // A copy would delete the wrapped track and the destruction hook twice.
  VANTOR_NO_COPY_NO_MOVE(SpeedModulatedTrack);
  // Takes the track over.
  SpeedModulatedTrack(const std::string& name, AnimationTrack* track);
  explicit SpeedModulatedTrack(AnimationTrack* track);
  ~SpeedModulatedTrack() override;

  void firstUpdate(float time) override;
  void updateTrack(float time, float dt, const Pose& input, Pose& output) override;
  void getBoneSet(std::set<unsigned short>& bones) override;
  void getBlendShapeSet(std::set<unsigned short>& blendShapes) override;
  float getElapsedTime() const override;
  float getWeight() const override;
  float getBlendTime() const override;
  void setBlendTime(float time) override;
  TrackState getTrackState() const override;
  void blendOut(float time) override;
  void setMaxDuration(float duration) override;
  // "SpeedModulatedTrack[<wrapped>, speedFactor=<factor>]".
  std::string toString() const override;

  float getSpeedFactor() const { return speedFactor; }
  // No range check: 0 freezes the wrapped track, a negative factor runs its clock backwards.
  void setSpeedFactor(float factor) { speedFactor = factor; }
  AnimationTrack* getWrappedTrack() const { return wrappedTrack; }

 private:
  float speedFactor;
  AnimationTrack* wrappedTrack;
  float modulatedClock;
};

}  // namespace Pelmo
