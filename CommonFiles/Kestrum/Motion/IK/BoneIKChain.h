#pragma once
// A named inverse-kinematics chain of the virtual human: one root node, joint nodes and effector
// nodes, which become the chain's child nodes on connection.
//
// Stand-in: this is the least of the chain that the gesture tracker needs, the node lists and
// their lookups. The chain's pose, solver, targets and collision test come with the full chain,
// which replaces or grows this class without changing the members below.
#include <sstream>
#include <string>
#include <vector>

#include "Foundation/KestrumNode.h"
#include "Foundation/KestrumObject.h"
#include "Motion/IK/BoneIKChainNode.h"

class BoneManager;
class BoneJointManager;

class BoneIKChain : public KestrumNode, public KestrumObject {
 public:
  BoneIKChain(const std::string& name, BoneManager* bones, BoneJointManager* joints);
  VANTOR_NO_COPY_NO_MOVE(BoneIKChain);
  // The nodes are child nodes, released through the node tree, not by the chain.
  ~BoneIKChain() override;

  // Types 0 and 1 take only the name; effectors (2 to 4) take the parent joint's name and the
  // offset (three values) from that joint.
  void AddNode(const BoneIKChainNode::ChainNodeType& type, const std::string& name,
               std::string* parent, double* offset);

  const std::string& GetName() const { return m_name; }
  unsigned GetNumNodes() const { return static_cast<unsigned>(m_vNodes.size()); }
  unsigned GetNumRoots() const { return static_cast<unsigned>(m_vRoots.size()); }
  unsigned GetNumJoints() const { return static_cast<unsigned>(m_vJoints.size()); }
  unsigned GetNumEffectors() const { return static_cast<unsigned>(m_vEffectors.size()); }
  BoneIKChainNode* GetNode(const unsigned& i) { return m_vNodes[i]; }
  BoneIKChainNode* GetJoint(const unsigned& i) { return m_vJoints[i]; }
  BoneIKChainNode* GetEffector(const unsigned& i) { return m_vEffectors[i]; }
  // The first node of that name, or null.
  BoneIKChainNode* GetNode(const std::string& name);
  BoneIKChainNode* GetJoint(const std::string& name);
  BoneIKChainNode* GetEffector(const std::string& name);
  BoneIKChainNode* GetRoot() { return m_vRoots.empty() ? nullptr : m_vRoots.front(); }

 protected:
  void connectPersonal() override;
  void validatePersonal(std::stringstream& errors, std::stringstream& warnings) override;
  void informRemovalOf(KestrumNode*& removed) override;

 private:
  std::string m_name;
  BoneManager* m_boneManager;
  BoneJointManager* m_jointManager;
  std::vector<BoneIKChainNode*> m_vNodes;
  std::vector<BoneIKChainNode*> m_vRoots;
  std::vector<BoneIKChainNode*> m_vJoints;
  std::vector<BoneIKChainNode*> m_vEffectors;
};
