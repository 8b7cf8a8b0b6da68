#pragma once
// Building humans from files for the human-model tests: the data set's files, small edits of the
// humanoid definition and user models written into the test's own folder, and the fatal message
// a malformed file ends with.
#include <fstream>
#include <memory>
#include <string>

#include "Body/BoneHuman.h"
#include "Foundation/KestrumObject.h"
#include "Human/Model/HumanModel.h"
#include "TestSupport.h"
#include "tests/support/FatalMessages.h"

namespace humantest {

using kestrumtest::FatalMessageOf;
using kestrumtest::StopsWith;

const char* const kHumanoid = "Data/Humanoid.xml";
const char* const kAvatar = "Data/Avatars/ManModel_Marine/Man.xml";
const char* const kTrainer = "Data/humanoid_dynamicsTrainer.xml";
const char* const kDefaultUser = "Data/UserModels/UserModel6 - Default.usi";

// The process state of one test: a fresh folder (with Data) and the log.
struct HumanWorld {
  HumanWorld() {
    KestrumObject::Initialize();
    KestrumObject::SetSimulationLevel(1);
  }
  ~HumanWorld() { BoneHuman::SetCurrent(nullptr); }
  vantor::test::ScopedWorkDir dir;
};

// A human made from the data set with the given humanoid and current user model.
inline std::unique_ptr<HumanModel> BuildHuman(const std::string& humanoid = kHumanoid,
                                              const std::string& user = kDefaultUser,
                                              const std::string& defaultUser = kDefaultUser) {
  std::unique_ptr<HumanModel> human(new HumanModel());
  try {
    human->Create(humanoid, kAvatar, kTrainer, defaultUser, user, Cal3DModule::MT_RamsisMan);
  } catch (...) {
    // A half-built human goes through the node tree, as the simulation drops it: its bone groups
    // and bones are nodes of that tree.
    KestrumNode::DeleteDetachedTree(human.release());
    throw;
  }
  return human;
}

// A copy of a file of the data set with the first occurrence of `from` replaced by `to`,
// written as `name` into the current folder; the test fails when `from` is missing.
inline std::string EditedCopy(const std::string& source, const std::string& name,
                              const std::string& from, const std::string& to) {
  std::string text = vantor::test::ReadFile(source);
  const size_t at = text.find(from);
  if (at == std::string::npos) {
    ADD_FAILURE() << "\"" << from << "\" not in " << source;
    return name;
  }
  text.replace(at, from.size(), to);
  std::ofstream(name) << text;
  return name;
}

inline std::string WriteText(const std::string& name, const std::string& text) {
  std::ofstream(name) << text;
  return name;
}

}  // namespace humantest
