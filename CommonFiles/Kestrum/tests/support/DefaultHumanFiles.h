#pragma once
// The files of the default virtual human of the data set, as the library facade sets them, for
// tests and fuzz targets that build a simulation of their own (run where Data is linked).
#include "Human/Avatar/Cal3DModule.h"
#include "Simulation/Simulation.h"

namespace kestrumtest {

inline void UseDefaultHumanFiles(Simulation& sim) {
  sim.SetHumanFile_HumanoidXml("Data/Humanoid.xml");
  sim.SetHumanFile_AvatarXml("Data/Avatars/ManModel_Marine/Man.xml", Cal3DModule::MT_RamsisMan);
  sim.SetHumanFile_DynamicsTrainer("Data/humanoid_dynamicsTrainer.xml");
  sim.SetHumanFile_UserModelDefault("Data/UserModels/UserModel6 - Default.usi");
  sim.SetHumanFile_UserModelCurrent("Data/UserModels/UserModel6 - Default.usi");
}

}  // namespace kestrumtest
