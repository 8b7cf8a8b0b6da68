/*
 * Layers child tracks onto one pose, in the order of a table keyed by priority. Each child is
 * given the mix made so far and writes to a scratch pose, which is then folded into the mix with
 * the blend operation of its priority and the child's weight. Children that have died are deleted
 * at the start of an update. One recursive lock guards the table and is held through the whole
 * update; a second one guards the blend operations.
 */
#include "animation/ParallelTrack.h"

#include <iostream>
#include <sstream>

#include "animation/ClipTrack.h"
#include "animation/Pose.h"

namespace Pelmo {

namespace {

// Translations and blend-shape weights mix linearly.
template <typename Value>
Value mixLinear(ParallelTrack::BlendOp op, float w, const Value& x, const Value& c) {
  // With a weight of 0.25, x = 2 and c = 6, ADDITIVE gives 3.5, INTERPOLATE gives 3 and OVERRIDE
  // gives 6, as it ignores the weight.
  switch (op) {
    case ParallelTrack::ADDITIVE:
      return x + w * c;
    case ParallelTrack::INTERPOLATE:
      return x + w * (c - x);
    case ParallelTrack::OVERRIDE:
      return c;
  }
  return x;
}

Ogre::Quaternion mixRotation(ParallelTrack::BlendOp op, float w, const Ogre::Quaternion& r,
                             const Ogre::Quaternion& c) {
  switch (op) {
    case ParallelTrack::ADDITIVE:
      // Slerp from the identity scales the child's rotation by the weight, so a weight of 0 leaves
      // r unchanged and 1 applies c in full on top of it. The last argument picks the shorter way
      // round.
      return Ogre::Quaternion::Slerp(w, Ogre::Quaternion::IDENTITY, c, true) * r;
    case ParallelTrack::INTERPOLATE:
      return Ogre::Quaternion::Slerp(w, r, c, true);
    case ParallelTrack::OVERRIDE:
      return c;
  }
  return r;
}

// Folds one entry of the child's pose into the mix; an entry missing on either side is skipped
// with a log line.
template <typename Map, typename Mix>
void mixEntries(const std::set<unsigned short>& keys, const Map& child, Map& mixed,
                const char* what, const AnimationTrack& track, const Mix& mix) {
  for (unsigned short key : keys) {
    const auto c = child.find(key);
    const auto x = mixed.find(key);
    if (c == child.end() || x == mixed.end()) {
      std::cerr << "ParallelTrack: " << what << " " << key << " of " << track.getName()
                << " is missing from " << (c == child.end() ? "its pose" : "the mix")
                << ": skipped\n";
      continue;
    }
    x->second = mix(x->second, c->second);
  }
}

}  // namespace

// Priorities without an entry fall back to OVERRIDE as well, in getPriorityBlendOp.
ParallelTrack::ParallelTrack() { blendOps[0] = OVERRIDE; }

ParallelTrack::ParallelTrack(const std::string& name_) : AnimationTrack(name_) {
  blendOps[0] = OVERRIDE;
}

ParallelTrack::~ParallelTrack() { removeAllTracks(); }

void ParallelTrack::firstUpdate(float) {}

void ParallelTrack::updateTrack(float time, float dt, const Pose& input, Pose& output) {
  AnimationTrack::updateTrack(time, dt, input, output);
  std::lock_guard<std::recursive_mutex> lock(tracksLock);
  for (auto it = tracks.begin(); it != tracks.end();) {
    // A child that becomes DEAD during the mixing below stays in the table until the next update.
    if (it->second->getTrackState() == DEAD) {
      AnimationTrack* dead = it->second;
      // Erased before it is deleted, so that a destruction hook looking at the table does not find
      // the dying track.
      it = tracks.erase(it);
      delete dead;
    } else {
      ++it;
    }
  }
  // Callers may pass the same pose for both, which then already holds the starting mix.
  if (&input != &output) output = input;

  for (const auto& [priority, child] : tracks) {
    const BlendOp op = getPriorityBlendOp(priority);
    Pose scratch;
    // The child's input is the mix of the children before it, not this track's own input, so the
    // table's order affects the result.
    child->updateTrack(time, dt, output, scratch);
    const float w = child->getWeight();

    if (scratch.hasRootTranslation()) {
      // OVERRIDE needs nothing to mix with, so it may introduce a root translation. Bones and
      // blend shapes differ: even under OVERRIDE they are skipped unless the mix already has an
      // entry.
      if (op != OVERRIDE && !output.hasRootTranslation())
        std::cerr << "ParallelTrack: root translation of " << child->getName()
                  << " has nothing to mix with: skipped\n";
      else
        output.rootTranslation = mixLinear(op, w, output.rootTranslation, scratch.rootTranslation);
    }
    // Only the bones and shapes that the child names are mixed, whatever else its scratch pose
    // contains.
    std::set<unsigned short> bones, shapes;
    child->getBoneSet(bones);
    child->getBlendShapeSet(shapes);
    mixEntries(bones, scratch.boneRotations, output.boneRotations, "bone", *child,
               [op, w](const Ogre::Quaternion& r, const Ogre::Quaternion& c) {
                 return mixRotation(op, w, r, c);
               });
    mixEntries(shapes, scratch.blendShapeWeights, output.blendShapeWeights, "blend shape", *child,
               [op, w](float x, float c) { return mixLinear(op, w, x, c); });
  }
}

// The result is the union over the children; entries already in the caller's set are kept.
void ParallelTrack::getBoneSet(std::set<unsigned short>& bones) {
  std::lock_guard<std::recursive_mutex> lock(tracksLock);
  for (const auto& entry : tracks) entry.second->getBoneSet(bones);
}

void ParallelTrack::getBlendShapeSet(std::set<unsigned short>& blendShapes) {
  std::lock_guard<std::recursive_mutex> lock(tracksLock);
  for (const auto& entry : tracks) entry.second->getBlendShapeSet(blendShapes);
}

std::string ParallelTrack::toString() const {
  std::lock_guard<std::recursive_mutex> lock(tracksLock);
  std::ostringstream out;
  out << "ParallelTrack[" << AnimationTrack::toString() << ",tracksCount=" << tracks.size()
      << ":\n";
  for (const auto& [priority, child] : tracks)
    out << "\t" << priority << "\t" << child->toString() << "\n";
  out << "]";
  return out.str();
}

void ParallelTrack::addTrack(AnimationTrack* track, int priority) {
  std::lock_guard<std::recursive_mutex> lock(tracksLock);
  tracks.emplace(priority, track);  // after the equal keys already there
}

void ParallelTrack::removeTracks(int priority) {
  std::lock_guard<std::recursive_mutex> lock(tracksLock);
  const auto range = tracks.equal_range(priority);
  for (auto it = range.first; it != range.second; ++it)
    std::cout << "Removing track: " << it->second->toString() << "\n";
  tracks.erase(range.first, range.second);
}

void ParallelTrack::removeAllTracks() {
  std::lock_guard<std::recursive_mutex> lock(tracksLock);
  // Taken out of the table first: a destruction hook may look at the table.
  TrackTable old;
  old.swap(tracks);
  for (auto& entry : old) delete entry.second;
}

// The tracks are only told to fade and stay in the table; an update removes them once they are
// DEAD.
void ParallelTrack::blendOutTracks(float time, int priority) {
  std::lock_guard<std::recursive_mutex> lock(tracksLock);
  const auto range = tracks.equal_range(priority);
  for (auto it = range.first; it != range.second; ++it) it->second->blendOut(time);
}

void ParallelTrack::blendOutAllTracks(float time) {
  std::lock_guard<std::recursive_mutex> lock(tracksLock);
  for (auto& entry : tracks) entry.second->blendOut(time);
}

void ParallelTrack::setPriorityBlendOp(int priority, BlendOp op) {
  std::lock_guard<std::recursive_mutex> lock(blendOpLock);
  blendOps[priority] = op;
}

// The update calls this while it holds tracksLock, so code that needs both locks must take
// tracksLock first to avoid a deadlock.
ParallelTrack::BlendOp ParallelTrack::getPriorityBlendOp(int priority) const {
  std::lock_guard<std::recursive_mutex> lock(blendOpLock);
  const auto it = blendOps.find(priority);
  return it == blendOps.end() ? OVERRIDE : it->second;
}

// Appends without clearing the caller's list. The lock ends with the call, and a later update may
// delete a listed track that has died.
void ParallelTrack::listTracks(std::vector<AnimationTrack*>& out, int priority) {
  std::lock_guard<std::recursive_mutex> lock(tracksLock);
  const auto range = tracks.equal_range(priority);
  for (auto it = range.first; it != range.second; ++it) out.push_back(it->second);
}

// Cross-fades to the new clip: the clips already at this priority fade out over the same time in
// which the new one blends in. The new clip is added last, so the loop does not fade it out too.
void ParallelTrack::blendClipTracksTo(ClipTrack* clip, float time, int priority) {
  {
    std::lock_guard<std::recursive_mutex> lock(tracksLock);
    const auto range = tracks.equal_range(priority);
    for (auto it = range.first; it != range.second; ++it) {
      ClipTrack* old = dynamic_cast<ClipTrack*>(it->second);
      // Tracks of other kinds at this priority are left running.
      if (old == nullptr) continue;
      old->blendOut(time);
      // A looping clip keeps moving while it fades, whereas one that plays once is frozen.
      if (!old->getLoop()) old->setClipState(ClipTrack::PAUSE);
    }
  }
  clip->setBlendTime(time);
  // A clip that plays once keeps the state it came with.
  if (clip->getLoop()) clip->setClipState(ClipTrack::PLAY);
  addTrack(clip, priority);
}

// Tells whether a priority has run out of motion: it must hold at least one clip, and each clip
// there must be paused and not blending. One playing or blending clip is enough for false, and so
// is a priority without clips; other kinds of track do not count.
bool ParallelTrack::areStarving(int priority) {
  std::lock_guard<std::recursive_mutex> lock(tracksLock);
  bool starving = false;
  const auto range = tracks.equal_range(priority);
  for (auto it = range.first; it != range.second; ++it) {
    const ClipTrack* clip = dynamic_cast<const ClipTrack*>(it->second);
    if (clip == nullptr) continue;
    if (clip->getClipState() != ClipTrack::PAUSE || clip->getTrackState() != BLEND_NONE)
      return false;
    starving = true;
  }
  return starving;
}

}  // namespace Pelmo
