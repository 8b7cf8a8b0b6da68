#pragma once
// What the look-at module needs of the head's inverse-kinematics chain ("IK_HEAD_LOOK_AT", with
// the effector "lookAt"): locking a joint's first DoF, the solver's step settings, taking the
// human's current pose, targets, one solver step and the resulting pose. The numeric IK chain
// provides these; the look-at module reaches the chain only through this interface.
//
// Ownership: an implementation does not own the chain's pose it returns.
#include <string>

#include "CopyPolicy.h"

class DataConfiguration;

class LookAtHeadChain {
 public:
  VANTOR_DEFAULT_COPY_AND_MOVE(LookAtHeadChain);
  LookAtHeadChain() = default;
  virtual ~LookAtHeadChain() = default;

  // Locks DoF 0 of the chain's node of that name in the solver; nothing when there is none.
  virtual void LockFirstDof(const std::string& jointName) = 0;
  // Random restarts of the solver when progress stalls.
  virtual void SetRandomize(bool on) = 0;
  // The largest change of one joint angle per solver iteration (radians).
  virtual void SetMaxDeltaAngle(double radians) = 0;
  virtual unsigned GetNumJoints() const = 0;
  // The chain takes the angles of the human's current pose.
  virtual void ApplyHumanPose() = 0;
  // Target of effector i.
  virtual void SetTarget(const unsigned& effector, const double* position) = 0;
  // Target of the named effector; an unknown effector is fatal "0703".
  virtual void SetTarget(const std::string& effector, const double* position) = 0;
  virtual void ComputeIK(const unsigned& iterations, bool reset) = 0;
  // The chain's pose (its joints only).
  virtual DataConfiguration* GetConfiguration() const = 0;
};
