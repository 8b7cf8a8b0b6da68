// What the tests of a seated user's reach share: the pose a chain's solution leaves when only its
// own joints are shown, and where a seated user's front lies.
#pragma once

#include <algorithm>
#include <memory>
#include <set>
#include <string>

#include "Body/BonePoi.h"
#include "Body/DataConfiguration.h"
#include "Body/DataJoint.h"
#include "Human/Model/HumanModel.h"
#include "Motion/IK/BoneIKChain.h"
#include "Motion/IK/BoneIKChainNode.h"

namespace seatedreach {

// Leaves in a copy of the chain's pose only the joints the chain moves, so that showing it changes
// nothing else (the legs on the foot rests, the root on the seat).
inline std::unique_ptr<DataConfiguration> ChainJointsOnly(BoneIKChain* chain) {
  std::unique_ptr<DataConfiguration> pose(new DataConfiguration(chain->GetConfiguration()));
  std::set<std::string> moved;
  for (unsigned n = 0; n < chain->GetNumNodes(); ++n) {
    BoneIKChainNode* node = chain->GetNode(n);
    if (!node->IsEffector()) moved.insert(node->GetName());
  }
  for (unsigned j = 0; j < pose->GetNumJoints(); ++j) {
    DataJoint* joint = pose->GetJointData(j);
    if (moved.count(joint->GetName()))
      joint->SetUseEuler(true);
    else
      joint->SetHumanModelIgnore(true);
  }
  return pose;
}

// How far ahead of the seat's middle (the chair faces -y) a seated user's front lies: the foot
// plate's front edge or the toes on it, whichever is further forward. Accessible design measures a
// forward reach from a wheelchair with the object there, in front of the toes.
inline double FrontOfChairAndToes(HumanModel* human) {
  // The foot plate's front edge, fixed in the chair: it does not move with the body's size.
  double front = -0.4935;
  for (BonePoi::Id toes : {BonePoi::LeftToes, BonePoi::RightToes}) {
    double at[3];
    human->GetPoi(toes)->GetPosAbs(at);
    front = std::min(front, at[1]);
  }
  return front;
}

}  // namespace seatedreach
