#pragma once
// The human model of the simulation: the human-model node under the simulation root. Classes a
// host builds by name or ID alone find their human here.
#include "Foundation/KestrumNode.h"
#include "Human/Model/HumanModel.h"

// Null without a simulation root or without a human under it.
inline HumanModel* GetSimulationHumanModel() {
  KestrumNode* root = KestrumNode::t_root;
  for (unsigned i = 0; root && i < root->GetNumChildrenNodes(); ++i)
    if (HumanModel* human = root->GetNodeChild(i)->AsHumanModel()) return human;
  return nullptr;
}
