#pragma once
// The look-at module's view of a numeric IK chain (BoneIKChain, normally "IK_HEAD_LOOK_AT"): each
// call of LookAtHeadChain passes to the chain, its nodes or its Jacobian solver.
//
// Ownership: the chain is not owned; a copy is another view of the same chain. The chain raises
// "0703" for a target of an effector it does not have.
#include <string>

#include "Human/Model/LookAtHeadChain.h"

class BoneIKChain;

class LookAtBoneIKChain : public LookAtHeadChain {
 public:
  explicit LookAtBoneIKChain(BoneIKChain* chain) : m_chain(chain) {}
  VANTOR_DEFAULT_COPY_AND_MOVE(LookAtBoneIKChain);
  ~LookAtBoneIKChain() override = default;

  BoneIKChain* GetChain() const { return m_chain; }

  void LockFirstDof(const std::string& jointName) override;
  void SetRandomize(bool on) override;
  void SetMaxDeltaAngle(double radians) override;
  unsigned GetNumJoints() const override;
  void ApplyHumanPose() override;
  void SetTarget(const unsigned& effector, const double* position) override;
  void SetTarget(const std::string& effector, const double* position) override;
  void ComputeIK(const unsigned& iterations, bool reset) override;
  DataConfiguration* GetConfiguration() const override;

 private:
  BoneIKChain* m_chain;
};
