#pragma once
// The virtual human's motion manager: the queue of timed motions (DataKinematicSequence) and the
// gesture trackers. Once per simulation update it advances every queued motion, merges the
// sub-poses of the running ones into one target pose for this update and applies it to the
// human: at simulation level 1 kinematically from the root bone, at level 2 as target velocities
// of the joints' motors. A joint that no running motion drives stays where it is (level 1) or
// gets a zero target velocity (level 2). When two running motions drive one joint, the one queued
// first wins.
//
// The manager works on its human (the root bone of its bone manager, the current pose and the
// joints of its joint manager), which must outlive it. It owns the queued sequences, the merged
// target, the trackers and the events acting on them, and deletes them when reset or destroyed;
// sequences stay queued, also when reached or failed, until discarded.
//
// Numbered messages: Update stops with "0538: root transform has been already defined" when two
// motions running in one update both place the human's base, and warns "0539: joint transform
// has been already defined" once per shared joint and update; the sequences' messages.
#include <string>
#include <vector>

#include "CopyPolicy.h"

class DataJoint;
class DataKinematic;
class DataKinematicEvent;
class DataKinematicSequence;
class HumanModel;
namespace GestureRecognition {
class VirtualGestureTracker;
}

class MotionManager {
 public:
  // Owns the sequences, merged target, trackers and events: a copy would delete them twice.
  VANTOR_NO_COPY_NO_MOVE(MotionManager);

  // An empty queue for the human; no merged target, no trackers. The human model makes its own.
  explicit MotionManager(HumanModel* human);
  ~MotionManager();

  // Queues the sequence, which the manager then owns.
  void AddKinematicSequence(DataKinematicSequence* sequence);
  // One update: advance, merge, apply, then update the trackers. False, with nothing applied,
  // while a queued sequence has failed.
  bool Update();
  // Whether some queued sequence is waiting, in its delay or running.
  bool HasAnyActionsPending() const;
  // Deletes every queued sequence; the trackers and the merged target stay.
  void DiscardAnyActionsPending();
  // Deletes the merged target (the next update makes it afresh from the current pose), every
  // sequence and every tracker.
  void Reset();

  // The queued sequences in queue order, reached and failed ones included until discarded.
  unsigned GetNumKinematicSequences() const { return static_cast<unsigned>(m_sequences.size()); }
  DataKinematicSequence* GetKinematicSequence(const unsigned& index) const {
    return m_sequences[index];
  }
  // Appends the tracker, which the manager then owns.
  void AddTracker(GestureRecognition::VirtualGestureTracker* tracker);
  // Takes an event that queued sequences act on a tracker; it goes with the trackers, so it
  // outlives the sequences that hold it.
  void AddKinematicEvent(DataKinematicEvent* event);
  unsigned GetNumGestureTrackers() const { return static_cast<unsigned>(m_trackers.size()); }
  GestureRecognition::VirtualGestureTracker* GetGestureTracker(const unsigned& index) const {
    return m_trackers[index];
  }
  // The last tracker added whose gesture has exactly that name; null when none.
  GestureRecognition::VirtualGestureTracker* GetLastGestureTrackerByName(
      const std::string& name) const;

  // This update's target pose; null before the first update.
  const DataKinematic* GetMergedTarget() const { return m_mergedTarget; }

 private:
  // The merged target with every joint let go, for the update at time t.
  void prepareMergedTarget(const double& t, const double& step);
  // Takes the joints (and base transform) of one running motion's sub-pose into the merged
  // target; joints already taken keep their values.
  void mergeSubPose(DataKinematic* subPose);
  void applyKinematically();
  void applyByMotorVelocities();
  void deleteSequences();
  void deleteTrackers();

  HumanModel* m_human;
  std::vector<DataKinematicSequence*> m_sequences;
  DataKinematic* m_mergedTarget;
  std::vector<GestureRecognition::VirtualGestureTracker*> m_trackers;
  std::vector<DataKinematicEvent*> m_events;
};
