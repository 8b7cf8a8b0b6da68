#include "Motion/IK/BoneIKChain.h"

#include <algorithm>

namespace {

BoneIKChainNode* findByName(const std::vector<BoneIKChainNode*>& nodes, const std::string& name) {
  for (BoneIKChainNode* node : nodes)
    if (node->GetName() == name) return node;
  return nullptr;
}

void erase(std::vector<BoneIKChainNode*>& nodes, KestrumNode* node) {
  nodes.erase(std::remove(nodes.begin(), nodes.end(), node), nodes.end());
}

}  // namespace

BoneIKChain::BoneIKChain(const std::string& name, BoneManager* bones, BoneJointManager* joints)
    : KestrumNode(CT_BoneIKChain), m_name(name), m_boneManager(bones), m_jointManager(joints) {}

BoneIKChain::~BoneIKChain() {
  m_vNodes.clear();
  m_vRoots.clear();
  m_vJoints.clear();
  m_vEffectors.clear();
}

void BoneIKChain::AddNode(const BoneIKChainNode::ChainNodeType& type, const std::string& name,
                          std::string* parent, double* offset) {
  BoneIKChainNode* node;
  if (type == BoneIKChainNode::CNT_Root || type == BoneIKChainNode::CNT_Joint) {
    node = new BoneIKChainNode(type, name);
  } else {
    const double zero[3] = {0, 0, 0};
    double at[3] = {0, 0, 0};
    std::copy(offset ? offset : zero, (offset ? offset : zero) + 3, at);
    node = new BoneIKChainNode(type, name, parent ? *parent : std::string(), at);
  }
  m_vNodes.push_back(node);
  if (type == BoneIKChainNode::CNT_Root)
    m_vRoots.push_back(node);
  else if (type == BoneIKChainNode::CNT_Joint)
    m_vJoints.push_back(node);
  else
    m_vEffectors.push_back(node);
}

BoneIKChainNode* BoneIKChain::GetNode(const std::string& name) {
  return findByName(m_vNodes, name);
}

BoneIKChainNode* BoneIKChain::GetJoint(const std::string& name) {
  return findByName(m_vJoints, name);
}

BoneIKChainNode* BoneIKChain::GetEffector(const std::string& name) {
  return findByName(m_vEffectors, name);
}

void BoneIKChain::connectPersonal() {
  SetNodeName(m_name);
  for (BoneIKChainNode* node : m_vRoots) node->SetNodeParent(this);
  for (BoneIKChainNode* node : m_vJoints) node->SetNodeParent(this);
  for (BoneIKChainNode* node : m_vEffectors) node->SetNodeParent(this);
}

void BoneIKChain::validatePersonal(std::stringstream&, std::stringstream&) {}

void BoneIKChain::informRemovalOf(KestrumNode*& removed) {
  if (!removed || removed->GetNodeClassType() != CT_BoneIKChainNode) return;
  erase(m_vNodes, removed);
  erase(m_vRoots, removed);
  erase(m_vJoints, removed);
  erase(m_vEffectors, removed);
}
