#pragma once
// One movement of the virtual human: a target pose with a time window (DataKinematic), preceded
// and followed by delays. A single-target sequence (type 0) is cut into one sub-pose per
// simulation step when its window opens, checked when the window closes, and retried in 80 % of
// the time when the human did not get there (at most three retries). A list sequence (type 1)
// follows a prepared list of timed poses and is neither cut nor retried. The motion manager
// advances every queued sequence once per update and applies the sub-pose of the current time,
// which a single-target sequence makes into one pose of its own (DataKinematicCut) rather than
// keeping a pose per step.
//
// The window can follow another sequence ("sequence before"): it then starts after that one ends
// and the delay before, until this sequence is retried, from when on the retry's window holds.
//
// Ownership: the sequence owns its target, its steps and its cut; it neither owns its events nor
// the sequence before, which must outlive it.
//
// Fatal numbered messages: events acting without their object ("0704", "0705"); cutting the
// target ("0552", "0553").
#include <memory>
#include <string>
#include <vector>

#include "CopyPolicy.h"

class BoneHuman;
class DataConfiguration;
class DataKinematic;
class DataKinematicCut;
class DataKinematicEvent;

class DataKinematicSequence {
 public:
  enum Type {
    SingleTarget = 0,  // cut into steps when the window opens, retried on failure
    TimedPoseList = 1  // a prepared list of timed poses, neither cut nor retried
  };
  enum State { Waiting = 0, Delay = 1, Running = 2, Reached = 3, Failed = 4 };

  // The number of retries a single-target sequence gets after its first failed check.
  static const unsigned kMaxRetries = 3;

  // Owns its target and steps: a copy would delete them twice.
  VANTOR_NO_COPY_NO_MOVE(DataKinematicSequence);

  // A single-target sequence that takes the target: its window moves later by the delay before
  // and grows by the delay after; its tolerance becomes one degree.
  DataKinematicSequence(const char* id, DataKinematic* target, double delayBefore,
                        double delayAfter);
  // A list sequence that takes the timed poses (the vector is left empty); the target is a copy
  // of the last pose over the window from the first start to the last end. An empty list gives
  // an empty target at time 0, reached at its first check.
  DataKinematicSequence(const char* id, std::vector<DataKinematic*>& list);
  ~DataKinematicSequence();

  // Advances the state by the global time; the human's current pose is its joint manager's.
  void UpdateStatus(BoneHuman* human);
  // The first step whose window holds t while running; null otherwise. A step of a cut target is
  // made when first asked for and kept, as every step of a list, until the sequence is cut again.
  DataKinematic* GetCurrentConfiguration(double t) const;
  // The same step's pose, bit for bit, without a pose kept per step: that of a cut target is the
  // sequence's one step pose, holding the step until another time's step is asked for.
  DataKinematic* GetCurrentPose(double t);

  const std::string& GetId() const { return m_id; }
  const Type& GetType() const { return m_type; }
  const State& GetCurrentState() const { return m_state; }
  const DataKinematic* GetTargetConfiguration() const { return m_target; }
  // The sequence after whose end this one starts; null for none.
  void SetSequenceBefore(DataKinematicSequence* before) { m_sequenceBefore = before; }
  void AddPreEvent(DataKinematicEvent* event) { m_preEvents.push_back(event); }
  void AddPostEvent(DataKinematicEvent* event) { m_postEvents.push_back(event); }

 private:
  // The tests reach the private lookup below through it.
  friend struct DataKinematicSequenceTestAccess;

  // The index of the step nearest the human's current pose (its joint manager's): a copy of the
  // first step takes the current angles by joint name, and the step with the smallest world
  // rotation difference from it wins, the first on ties; -1 without steps.
  int getNearestChoppedConfigurationToHuman(BoneHuman* human) const;
  // A new window from now in 80 % of the time, cut again from the current pose.
  void retry(DataConfiguration* current);
  void cutSteps(DataConfiguration* current);
  void deleteSteps();
  // The index of the first step whose window holds t while running; -1 otherwise.
  int currentStep(double t) const;
  // Step i, made from the cut when first asked for.
  DataKinematic* step(unsigned i) const;

  Type m_type;
  std::string m_id;
  State m_state;
  DataKinematic* m_target;
  // A list's steps; a cut target's steps made so far (null where not made yet).
  mutable std::vector<DataKinematic*> m_steps;
  // The cut of a single target while it runs; null for a list.
  std::unique_ptr<DataKinematicCut> m_cut;
  DataKinematicSequence* m_sequenceBefore;
  double m_delayBefore;
  double m_delayAfter;
  unsigned m_retries;
  std::vector<DataKinematicEvent*> m_preEvents;
  std::vector<DataKinematicEvent*> m_postEvents;
};
