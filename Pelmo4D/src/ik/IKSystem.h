#pragma once
#include <OgrePrerequisites.h>
#include "Support/CopyPolicy.h"

#include <string>
#include <vector>

namespace Pelmo {

class Pose;

// An inverse-kinematics system: adjusts the bone rotations of a pose so that its effector bones
// reach target positions. Callers use it as readFromPose, solve, applyToPose on one pose.
class IKSystem {
 public:
  virtual ~IKSystem() = default;

  // Effector bone names, in effector order.
  virtual std::vector<std::string> getEffectorNames() const = 0;
  // Bones whose rotations the system reads and writes.
  virtual std::vector<std::string> getBoneNames() const = 0;
  // One target per effector, in effector order, in skeleton space.
  virtual void solve(const std::vector<Ogre::Vector3>& targets) = 0;
  // Writes the solved rotations of the system's bones into the pose.
  virtual void applyToPose(Pose& pose) = 0;
  // Takes the joint angles and the chain's base position from the pose.
  virtual void readFromPose(const Pose& pose) = 0;

 protected:
  // An interface: implementations decide whether they copy.
  IKSystem() = default;
  VANTOR_DEFAULT_COPY_AND_MOVE(IKSystem);
};

}  // namespace Pelmo
