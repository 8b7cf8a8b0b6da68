#pragma once
// One node of an inverse-kinematics chain: the root joint, a joint, or an effector (a point fixed
// to a bone that should reach a target).
//
// Stand-in: this is the least of the chain node that the gesture tracker needs (name, type,
// weight, target, body point and the position of the steered point). The solver sub-nodes, the
// node's own pose, the affected bones and the global-matrix update come with the full chain,
// which replaces or grows this class without changing the members below.
#include <sstream>
#include <string>

#include "Foundation/KestrumNode.h"
#include "Foundation/KestrumObject.h"

class BonePoi;

class BoneIKChainNode : public KestrumNode, public KestrumObject {
 public:
  enum ChainNodeType {
    CNT_Root = 0,
    CNT_Joint = 1,
    CNT_EffectorPosition = 2,
    CNT_EffectorDirection = 3,  // steers a direction as well (three rotation values)
    CNT_EffectorRotation = 4    // steers a rotation as well (angle, then axis)
  };

  // A root or joint node; other types are "0436".
  BoneIKChainNode(const ChainNodeType& type, const std::string& name);
  // An effector hanging on the named joint at the offset (three values); types other than the
  // effector types are "0437".
  BoneIKChainNode(const ChainNodeType& type, const std::string& name,
                  const std::string& parentJoint, double* offset);
  VANTOR_NO_COPY_NO_MOVE(BoneIKChainNode);
  ~BoneIKChainNode() override;

  const ChainNodeType& GetType() const { return m_type; }
  const std::string& GetName() const { return m_name; }
  bool IsEffector() const { return m_type >= CNT_EffectorPosition; }
  BonePoi* GetBonePoi() const { return m_bonePoi; }
  // -1 none, 0 the point itself, 1 plus its look-at vector, 2 plus its up vector.
  int GetBonePoiType() const { return m_bonePoiType; }
  std::string* GetEffectorParent() const { return m_effectorParent; }
  double* GetEffectorOffset() const { return m_effectorOffset; }
  double* GetEffectorTargetPos() const { return m_effectorTarget; }
  double GetEffectorWeight() const { return m_effectorWeight; }

  // Effectors only ("0707").
  void SetBonePoi(BonePoi* poi, unsigned kind);
  // Effectors only ("0439").
  void SetEffectorTargetPos(const double* position);
  // Effectors only ("0442").
  void SetEffectorWeight(const double& weight);

  // The scene position last given to SetSteeredPointAbs ((0, 0, 0) before): where the chain placed
  // an effector that has no body point of interest. Readers of an effector with a body point take
  // the point (or its look-at or up point, by GetBonePoiType) from the body point itself.
  void GetSteeredPointAbs(double* out) const;
  void SetSteeredPointAbs(const double* position);

 protected:
  void connectPersonal() override;
  void validatePersonal(std::stringstream& errors, std::stringstream& warnings) override;
  void informRemovalOf(KestrumNode*& removed) override;

 private:
  ChainNodeType m_type;
  std::string m_name;
  BonePoi* m_bonePoi = nullptr;
  int m_bonePoiType = -1;
  std::string* m_effectorParent = nullptr;
  double* m_effectorOffset = nullptr;
  double* m_effectorTarget = nullptr;
  double m_effectorWeight = 1.0;
  double m_steeredPointAbs[3] = {0, 0, 0};
};
