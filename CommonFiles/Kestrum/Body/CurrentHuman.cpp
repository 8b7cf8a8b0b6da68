#include "Body/CurrentHuman.h"

bool CurrentHuman::s_standInEnabled = false;
BoneJointManager* CurrentHuman::s_standInJointManager = nullptr;

bool CurrentHuman::IsEnabled() { return s_standInEnabled; }

BoneJointManager* CurrentHuman::GetJointManager() { return s_standInJointManager; }

void CurrentHuman::SetStandIn(bool enabled, BoneJointManager* jointManager) {
  s_standInEnabled = enabled;
  s_standInJointManager = jointManager;
}
