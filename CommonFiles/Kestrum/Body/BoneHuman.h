#pragma once
// What bones and joints read of the human they belong to in their per-frame update: whether the
// human is enabled (its bodies and joints only take part in the dynamic simulation while it is)
// and the joint manager whose current pose the root bone keeps placed. The human model implements
// it and makes itself the current human while it is the simulation's; without a current human,
// bones and joints stay out of the dynamic simulation and no pose is written, which lets a
// skeleton built in code run on its own.
#include "CopyPolicy.h"

class BoneJointManager;

class BoneHuman {
 public:
  VANTOR_DEFAULT_COPY_AND_MOVE(BoneHuman);
  BoneHuman() = default;
  virtual ~BoneHuman() = default;

  virtual bool IsEnabled() const = 0;
  // Null when the human has no joint manager.
  virtual BoneJointManager* GetJointManager() const = 0;

  // The human whose bones and joints are updated; null when there is none. Not owned.
  static BoneHuman* GetCurrent();
  static void SetCurrent(BoneHuman* human);
};
