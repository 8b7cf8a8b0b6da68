#pragma once
// Demonstrates one numeric IK chain of the current simulation's human interactively: one coloured
// box per effector target (at most five) in its own scene-graph group; the caller sets or moves
// the targets, and each Run performs one IK step and poses the human's bones from the chain.
// Exported for host programs; nothing in the library creates it.
//
// Every operation that needs the chain looks it up afresh in the IK manager of the simulation's
// human (the human-model node under the simulation root).
//
// Ownership: the demo owns its start pose and its drawing group. Fatal messages: "0366"
// (constructed without a simulation), "0692" to "0697" (no chain of the ID in Activate, Reset,
// SetTarget, MoveTarget, Run, GetCurrentIkConfiguration).
#include <vector>

#include <osg/Group>
#include <osg/Vec3d>
#include <osg/ref_ptr>

#include "CopyPolicy.h"
#include "Motion/IK/BoneIKChain.h"

class DataConfiguration;

class BoneIKDemo {
 public:
  // Owns its start pose: a copy would delete it twice.
  VANTOR_NO_COPY_NO_MOVE(BoneIKDemo);
  explicit BoneIKDemo(const BoneIKChain::ID& id);
  // Deletes the start pose and empties the group.
  ~BoneIKDemo();

  // On: the chain takes the human's pose, one box per effector on its effector, the start pose
  // and targets are kept, then 50 IK steps. Off: only the flag.
  void Activate(bool on);
  // The chain takes the start pose; targets and boxes go back to the start targets (the chain's
  // own targets stay).
  void Reset();
  // Only while activated: target i and its box; the chain's effector i takes it.
  void SetTarget(unsigned i, double x, double y, double z);
  void MoveTarget(unsigned i, double dx, double dy, double dz);
  // Only while activated: one IK step kept if it improves, then the human's bones take the pose
  // and the avatar follows the human's current pose.
  void Run();

  DataConfiguration* GetCurrentIkConfiguration();
  osg::Group* GetOsgGraphics() const { return m_graphics.get(); }
  bool IsActivated() const { return m_activated; }
  const std::vector<osg::Vec3d>& GetTargets() const { return m_targets; }

 private:
  // The chain of the demo's ID, or the fatal message.
  BoneIKChain* chain(const char* message) const;
  void placeTarget(unsigned i, BoneIKChain* chain);

  BoneIKChain::ID m_chainID;
  DataConfiguration* m_startPose = nullptr;
  std::vector<osg::Vec3d> m_startTargets;
  std::vector<osg::Vec3d> m_targets;
  osg::ref_ptr<osg::Group> m_graphics;
  bool m_activated = false;
};
