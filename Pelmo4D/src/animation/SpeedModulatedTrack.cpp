/*
 * Puts a private clock between the caller and one wrapped track. The caller's time only seeds that
 * clock at the first update; afterwards it advances by scaled steps alone, so a change of the
 * factor alters the pace without a jump in time. State and weight come from the wrapped track, so
 * once that track is DEAD a ParallelTrack holding this one deletes it, and the destructor takes
 * the wrapped track along.
 */
#include "animation/SpeedModulatedTrack.h"

#include <sstream>

namespace Pelmo {

SpeedModulatedTrack::SpeedModulatedTrack(const std::string& name_, AnimationTrack* track)
    : AnimationTrack(name_), speedFactor(1.0f), wrappedTrack(track), modulatedClock(-1.0f) {}

SpeedModulatedTrack::SpeedModulatedTrack(AnimationTrack* track)
    : speedFactor(1.0f), wrappedTrack(track), modulatedClock(-1.0f) {}

SpeedModulatedTrack::~SpeedModulatedTrack() { delete wrappedTrack; }

// Nothing to prepare here: the wrapped track is driven through its own updateTrack.
void SpeedModulatedTrack::firstUpdate(float) {}

void SpeedModulatedTrack::updateTrack(float time, float dt, const Pose& input, Pose& output) {
  if (modulatedClock == -1.0f) modulatedClock = time;
  const float scaled = speedFactor * dt;
  // The base class runs on the same scaled clock as the wrapped track, and before it.
  AnimationTrack::updateTrack(modulatedClock, scaled, input, output);
  if (wrappedTrack != nullptr) wrappedTrack->updateTrack(modulatedClock, scaled, input, output);
  // Advanced only after both calls, so the first update passes on the caller's own time. Starting
  // at 10 with a factor of 0.5 and steps of 0.1, the wrapped track sees 10, 10.05 and 10.1.
  modulatedClock += scaled;
}

void SpeedModulatedTrack::getBoneSet(std::set<unsigned short>& bones) {
  if (wrappedTrack != nullptr) wrappedTrack->getBoneSet(bones);
}
void SpeedModulatedTrack::getBlendShapeSet(std::set<unsigned short>& blendShapes) {
  if (wrappedTrack != nullptr) wrappedTrack->getBlendShapeSet(blendShapes);
}
float SpeedModulatedTrack::getElapsedTime() const { return wrappedTrack->getElapsedTime(); }
float SpeedModulatedTrack::getWeight() const { return wrappedTrack->getWeight(); }
float SpeedModulatedTrack::getBlendTime() const { return wrappedTrack->getBlendTime(); }
void SpeedModulatedTrack::setBlendTime(float time) { wrappedTrack->setBlendTime(time); }
AnimationTrack::TrackState SpeedModulatedTrack::getTrackState() const {
  return wrappedTrack->getTrackState();
}
void SpeedModulatedTrack::blendOut(float time) { wrappedTrack->blendOut(time); }
void SpeedModulatedTrack::setMaxDuration(float duration) { wrappedTrack->setMaxDuration(duration); }

std::string SpeedModulatedTrack::toString() const {
  std::ostringstream out;
  out << "SpeedModulatedTrack[" << wrappedTrack->toString() << ", speedFactor=" << speedFactor
      << "]";
  return out.str();
}

}  // namespace Pelmo
