#pragma once
// Records the path of one bone, joint or body point of interest: while tracking is on, every
// Update appends the global time and the tracked object's world position. Every bone, joint and
// body point of interest owns one.
#include "CopyPolicy.h"

#include <vector>

#include <osg/Vec3d>

class KestrumNode;
class Bone;
class BoneJoint;
class BonePoi;

class BoneTracker {
 public:
  // The node must be a Bone (class type 19), a BonePoi (20) or a BoneJoint (22); any other node
  // is the fatal error "0682".
  explicit BoneTracker(KestrumNode* node);
  ~BoneTracker();
  // Copies refer to the same tracked object and copy both series.
  VANTOR_DEFAULT_COPY_AND_MOVE(BoneTracker);

  void StartTracking() { m_bTracking = true; }
  void StopTracking() { m_bTracking = false; }
  bool IsTracking() const { return m_bTracking; }

  // When tracking: appends the global time and the world position of the bone's body, the
  // joint's position or the point of interest's world position.
  void Update();

  const std::vector<double>& GetTimes() const { return m_times; }
  const std::vector<osg::Vec3d>& GetPositions() const { return m_positions; }

 private:
  Bone* m_bone;
  BoneJoint* m_joint;
  BonePoi* m_poi;
  bool m_bTracking;
  std::vector<double> m_times;
  std::vector<osg::Vec3d> m_positions;
};
