#pragma once
// The summary of a built human that HumanModel::Create fills in: the files it was made from, its
// avatar model type, mass, height, the root's height above the lowest point of its box, collision
// volume, box size and the counts of bones, active joints and degrees of freedom. A plain value:
// numbers start at zero, texts empty. Raises no message.
#include <string>

#include "CopyPolicy.h"

struct HumanModelInfo {
  HumanModelInfo() = default;
  VANTOR_DEFAULT_COPY_AND_MOVE(HumanModelInfo);
  // A copy of *other.
  explicit HumanModelInfo(const HumanModelInfo* other) : HumanModelInfo(*other) {}

  std::string m_strAvatarFile;
  std::string m_strUserModelFile;
  std::string m_strHumanoidFile;
  std::string m_strDynamicsTrainerFile;
  int m_modelType = 0;
  double m_totalMass = 0.0;
  double m_height = 0.0;
  double m_rootHeight = 0.0;
  double m_collisionVolume = 0.0;
  double m_boxSize[3] = {0.0, 0.0, 0.0};
  unsigned m_numBones = 0;
  unsigned m_numJointsActive = 0;
  unsigned m_numDofs = 0;
};
