#pragma once
// What the human model's fuzz targets share: a human built from the data set's files with one of
// them replaced by the input. The whole road of HumanModel::Create runs, so a refused file also
// shows whether the half-built human is torn down cleanly.
#include <string>

#include "Body/BoneHuman.h"
#include "Human/Model/HumanModel.h"
#include "KestrumFuzzSupport.h"

namespace kestrumfuzz {

const char* const kHumanoid = "Data/Humanoid.xml";
const char* const kAvatar = "Data/Avatars/ManModel_Marine/Man.xml";
const char* const kTrainer = "Data/humanoid_dynamicsTrainer.xml";
const char* const kDefaultUser = "Data/UserModels/UserModel6 - Default.usi";

// Builds and deletes a human from the files; a numbered fatal message is an expected end.
inline void BuildHuman(const std::string& humanoid, const std::string& user) {
  KestrumObject::SetSimulationLevel(1);
  HumanModel* human = new HumanModel();
  try {
    human->Create(humanoid, kAvatar, kTrainer, kDefaultUser, user, Cal3DModule::MT_RamsisMan);
  } catch (const KestrumFatalError&) {
    // A malformed file ends with its numbered message.
  }
  // Deleted through the node tree, as the simulation deletes its human: bones, joints and their
  // groups are nodes of that tree.
  KestrumNode::DeleteDetachedTree(human);
  BoneHuman::SetCurrent(nullptr);
}

}  // namespace kestrumfuzz
