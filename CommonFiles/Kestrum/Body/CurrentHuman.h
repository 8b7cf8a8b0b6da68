#pragma once
// What bones and joints read of the current simulation's human model in their per-frame update:
// whether the human is enabled (its bodies and joints only take part in the dynamic simulation
// while it is) and the joint manager whose current pose the root bone keeps placed.
//
// Both answers are the values last given to SetStandIn (not enabled and no joint manager until
// then), which lets a skeleton built in code run without a human model.
class BoneJointManager;

class CurrentHuman {
 public:
  static bool IsEnabled();
  // Null when there is no human.
  static BoneJointManager* GetJointManager();

  static void SetStandIn(bool enabled, BoneJointManager* jointManager);

 private:
  static bool s_standInEnabled;
  static BoneJointManager* s_standInJointManager;
};
