#include "Motion/IK/BoneIKChainNode.h"

BoneIKChainNode::BoneIKChainNode(const ChainNodeType& type, const std::string& name)
    : KestrumNode(CT_BoneIKChainNode), m_type(type), m_name(name) {
  if (type != CNT_Root && type != CNT_Joint) SimLogError("0436");
}

BoneIKChainNode::BoneIKChainNode(const ChainNodeType& type, const std::string& name,
                                 const std::string& parentJoint, double* offset)
    : KestrumNode(CT_BoneIKChainNode), m_type(type), m_name(name) {
  if (!IsEffector() || type > CNT_EffectorRotation) SimLogError("0437");
  m_effectorParent = new std::string(parentJoint);
  m_effectorOffset = new double[3]{offset[0], offset[1], offset[2]};
  m_effectorTarget = new double[3]{0, 0, 0};
}

BoneIKChainNode::~BoneIKChainNode() {
  delete m_effectorParent;
  delete[] m_effectorOffset;
  delete[] m_effectorTarget;
}

void BoneIKChainNode::SetBonePoi(BonePoi* poi, unsigned kind) {
  if (!IsEffector()) SimLogError("0707");
  m_bonePoi = poi;
  m_bonePoiType = static_cast<int>(kind);
}

void BoneIKChainNode::SetEffectorTargetPos(const double* position) {
  if (!IsEffector()) SimLogError("0439");
  for (int k = 0; k < 3; ++k) m_effectorTarget[k] = position[k];
}

void BoneIKChainNode::SetEffectorWeight(const double& weight) {
  if (!IsEffector()) SimLogError("0442");
  m_effectorWeight = weight;
}

void BoneIKChainNode::GetSteeredPointAbs(double* out) const {
  for (int k = 0; k < 3; ++k) out[k] = m_steeredPointAbs[k];
}

void BoneIKChainNode::SetSteeredPointAbs(const double* position) {
  for (int k = 0; k < 3; ++k) m_steeredPointAbs[k] = position[k];
}

void BoneIKChainNode::connectPersonal() { SetNodeName(m_name); }

void BoneIKChainNode::validatePersonal(std::stringstream&, std::stringstream&) {}

void BoneIKChainNode::informRemovalOf(KestrumNode*&) {}
