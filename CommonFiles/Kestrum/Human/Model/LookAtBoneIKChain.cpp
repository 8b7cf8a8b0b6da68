#include "Human/Model/LookAtBoneIKChain.h"

#include "Motion/IK/BoneIKChain.h"
#include "Motion/IK/BoneIKChainNode.h"
#include "Motion/IK/IKJacobian.h"

void LookAtBoneIKChain::LockFirstDof(const std::string& jointName) {
  if (BoneIKChainNode* node = m_chain->GetNode(jointName)) node->SetLockToDof(0, true);
}

void LookAtBoneIKChain::SetRandomize(bool on) { m_chain->GetJacobian()->SetRandomize(on); }

void LookAtBoneIKChain::SetMaxDeltaAngle(double radians) {
  m_chain->GetJacobian()->SetMaxDeltaAngle(radians);
}

unsigned LookAtBoneIKChain::GetNumJoints() const { return m_chain->GetNumJoints(); }

void LookAtBoneIKChain::ApplyHumanPose() { m_chain->Reset(false); }

void LookAtBoneIKChain::SetTarget(const unsigned& effector, const double* position) {
  m_chain->SetTarget(effector, position);
}

void LookAtBoneIKChain::SetTarget(const std::string& effector, const double* position) {
  m_chain->SetTarget(effector, position);
}

void LookAtBoneIKChain::ComputeIK(const unsigned& iterations, bool reset) {
  m_chain->ComputeIK(iterations, reset);
}

DataConfiguration* LookAtBoneIKChain::GetConfiguration() const {
  return m_chain->GetConfiguration();
}
