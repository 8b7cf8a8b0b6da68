#pragma once
#include <map>
#include <mutex>
#include <string>
#include <vector>
#include "Support/CopyPolicy.h"

#include "animation/AnimationTrack.h"

namespace Pelmo {

class ClipTrack;

// The track mixer: child tracks at integer priorities (layers), and one blend operation per
// priority that folds a layer's children into what the lower layers produced, each weighted by
// its envelope weight. Each update deletes the children found DEAD, then lets every child, in
// ascending priority and, within a priority, in the order added, write its own pose with the mix
// so far as its input, and folds it in. Owns its children.
//
// Children change from other threads than the render thread that updates the track: every public
// operation but getTracks holds the re-entrant child-table lock; the blend-op table has its own
// lock, always taken after the child-table lock. A child's update and destruction hook run under
// the child-table lock and may call back into the track. A bone or blend shape that a child
// reports but that its pose or the mix lacks is skipped with a log line on standard error.
// Raises nothing.
class ParallelTrack : public AnimationTrack {
 public:
  // A copy would delete every child track and the destruction hook twice.
  VANTOR_NO_COPY_NO_MOVE(ParallelTrack);
  enum BlendOp { ADDITIVE = 0, INTERPOLATE = 1, OVERRIDE = 2 };
  using TrackTable = std::multimap<int, AnimationTrack*>;

  // Priority 0 mixes with OVERRIDE.
  ParallelTrack();
  explicit ParallelTrack(const std::string& name);
  // Deletes every child.
  ~ParallelTrack() override;

  void firstUpdate(float time) override;
  void updateTrack(float time, float dt, const Pose& input, Pose& output) override;
  // The union of the children's sets.
  void getBoneSet(std::set<unsigned short>& bones) override;
  void getBlendShapeSet(std::set<unsigned short>& blendShapes) override;
  // "ParallelTrack[<base>,tracksCount=<n>:\n" + "\t<priority>\t<child>\n" per child + "]".
  std::string toString() const override;

  // Takes the track over; it goes after the children of equal priority.
  void addTrack(AnimationTrack* track, int priority);
  // Detaches (does not delete) the children of that priority, printing "Removing track: " and
  // each one's text on standard output.
  void removeTracks(int priority);
  void removeAllTracks();
  void blendOutTracks(float blendTime, int priority);
  void blendOutAllTracks(float blendTime);
  void setPriorityBlendOp(int priority, BlendOp op);
  // OVERRIDE for a priority without an entry.
  BlendOp getPriorityBlendOp(int priority) const;
  // Appends the children of that priority; the vector is not cleared.
  void listTracks(std::vector<AnimationTrack*>& out, int priority);
  // Blends out the clip tracks of the priority over blendTime (pausing those that do not loop)
  // and adds the clip, which blends in over the same time (and plays at once when it loops).
  void blendClipTracksTo(ClipTrack* clip, float blendTime, int priority);
  // True when the priority holds at least one clip track and every clip there is paused and
  // fully blended in: the layer has run out of material.
  bool areStarving(int priority);
  // The child table, without locking: for the render thread between updates.
  const TrackTable& getTracks() const { return tracks; }

 private:
  TrackTable tracks;
  mutable std::recursive_mutex tracksLock;
  std::map<int, BlendOp> blendOps;
  mutable std::recursive_mutex blendOpLock;
};

}  // namespace Pelmo
