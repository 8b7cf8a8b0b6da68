#include "Motion/IK/BoneIKChain.h"

#include <algorithm>

#include "Body/Bone.h"
#include "Body/BoneGroup.h"
#include "Body/BoneJoint.h"
#include "Body/BoneJointManager.h"
#include "Body/BoneManager.h"
#include "Body/DataConfiguration.h"
#include "Body/DataJoint.h"
#include "Motion/IK/BoneIKChainDescription.h"
#include "Motion/IK/IKJacobian.h"
#include "Motion/IK/IKTree.h"
#include "Scene/ObjectPoi.h"
#include "Scene/ObjectPoiSet.h"

const std::string BoneIKChain::m_vID2Str[BoneIKChain::NumNames] = {
    "IK_DEMO_HANDS",
    "IK_DEMO_LEGS",
    "IK_HEAD_LOOK_AT",
    "IK_GRASP_LEFT_PALM_FREE",
    "IK_GRASP_LEFT_PALM_LOOSE",
    "IK_GRASP_LEFT_PALM_STRICT",
    "IK_GRASP_RIGHT_PALM_FREE",
    "IK_GRASP_RIGHT_PALM_LOOSE",
    "IK_GRASP_RIGHT_PALM_STRICT",
    "IKChain_gait_left",
    "IKChain_gait_right",
    "IKChain_gait_both",
    "LowerTorso_RightIndexC_1ef",
    "LowerTorso_RightIndexC_2ef",
    "RightShoulder_RightIndexC_1ef",
    "RightShoulder_RightIndexC_2ef",
    "RightElbow_RightWrist_1ef",
    "RightShoulder_RightWrist_1ef",
    "RightShoulder_RightWrist_2ef",
    "RightShoulder_RightWrist_3ef",
    "RightShoulder_RightWrist_3ef_test",
    "RightShoulder_RightWrist_3ef_poi",
    "LowerTorso_RightWrist_1ef",
    "LowerTorso_RightWrist_2ef",
    "LowerTorso_RightWrist_3ef",
    "LowerTorso_RightWrist_3ef_b",
    "LowerTorso_RightWrist_2ef_lower",
    "LowerTorso_RightWrist_3ef_lower",
    "LowerTorso_RightWrist_3ef_test",
    "LeftShoulder_LeftWrist_1ef",
    "LowerTorso_LeftWrist_1ef",
    "LowerTorso_LeftWrist_2ef",
    "MiddleTorso_LeftWrist_2ef",
    "LeftUpperLeg_PoiLeftHeel_1ef",
    "LeftUpperLeg_PoiLeftHeel_3ef",
    "RightUpperLeg_PoiRightHeel_1ef",
    "RightUpperLeg_PoiRightHeel_3ef",
    "IK_TEST",
};

const std::string BoneIKChain::m_vFingerChainNames[BoneIKChain::NumFingerChainNames] = {
    "IK_GRASP_LEFT_THUMB", "IK_GRASP_LEFT_INDEX",  "IK_GRASP_LEFT_MIDDLE", "IK_GRASP_LEFT_RING",
    "IK_GRASP_LEFT_PINKY", "IK_GRASP_RIGHT_THUMB", "IK_GRASP_RIGHT_INDEX", "IK_GRASP_RIGHT_MIDDLE",
    "IK_GRASP_RIGHT_RING", "IK_GRASP_RIGHT_PINKY"};

bool BoneIKChain::IsFingerChainName(const std::string& name) {
  for (const std::string& finger : m_vFingerChainNames)
    if (finger == name) return true;
  return false;
}

namespace {

BoneIKChainNode* findByName(const std::vector<BoneIKChainNode*>& nodes, const std::string& name) {
  for (BoneIKChainNode* node : nodes)
    if (node->GetName() == name) return node;
  return nullptr;
}

void erase(std::vector<BoneIKChainNode*>& nodes, KestrumNode* node) {
  nodes.erase(std::remove(nodes.begin(), nodes.end(), node), nodes.end());
}

bool contains(const std::vector<Bone*>& bones, Bone* bone) {
  return std::find(bones.begin(), bones.end(), bone) != bones.end();
}

ObjectPoi* poiOf(ObjectPoiSet* set, const std::string& name) {
  ObjectPoi* poi = set->GetPoi(name);
  if (!poi) KestrumObject::SimLogError("0326");
  return poi;
}

}  // namespace

BoneIKChain::ID BoneIKChain::convertStr2ID(const std::string& name) {
  for (int i = 0; i < NumNames; ++i)
    if (m_vID2Str[i] == name) return static_cast<ID>(i);
  return Unknown;
}

BoneIKChain::BoneIKChain(const std::string& name, BoneManager* bones, BoneJointManager* joints)
    : KestrumNode(CT_BoneIKChain),
      m_id(convertStr2ID(name)),
      m_name(name),
      m_boneManager(bones),
      m_jointManager(joints),
      m_contact() {
  if (m_id == Unknown && !IsFingerChainName(name)) SimLogError("0568: invalid name of IK Chain");
  m_pose = new DataConfiguration();
  m_pose->SetCreatorName(name);
}

BoneIKChain::~BoneIKChain() {
  m_vNodes.clear();
  delete m_tree;
  delete m_solver;
  // The pose's joints belong to the nodes' poses.
  m_pose->GetJointDataVectorPtr()->clear();
  delete m_pose;
}

void BoneIKChain::AddNode(const BoneIKChainNode::ChainNodeType& type, const std::string& name,
                          std::string* parent, double* offset) {
  BoneIKChainNode* node;
  if (type == BoneIKChainNode::CNT_Root || type == BoneIKChainNode::CNT_Joint) {
    node = new BoneIKChainNode(type, name);
  } else {
    double zero[3] = {0, 0, 0};
    node =
        new BoneIKChainNode(type, name, parent ? *parent : std::string(), offset ? offset : zero);
  }
  m_vNodes.push_back(node);
  if (type == BoneIKChainNode::CNT_Root)
    m_vRoots.push_back(node);
  else if (type == BoneIKChainNode::CNT_Joint)
    m_vJoints.push_back(node);
  else
    m_vEffectors.push_back(node);
}

void BoneIKChain::linkNodes() {
  for (BoneIKChainNode* node : m_vNodes) {
    switch (node->GetType()) {
      case BoneIKChainNode::CNT_Root:
        if (node->GetParent()) SimLogError("0208");
        break;
      case BoneIKChainNode::CNT_Joint: {
        // The joint above this joint's parent bone must be a node of the chain.
        BoneJoint* joint = m_jointManager->GetJoint(node->GetName());
        BoneJoint* above =
            joint && joint->GetBoneParent() ? joint->GetBoneParent()->GetParent() : nullptr;
        if (!above) SimLogError("0242");
        BoneIKChainNode* parent = GetNode(above->GetName());
        if (!parent) SimLogError("0243");
        node->SetParent(parent);
        break;
      }
      default: {
        BoneIKChainNode* parent = GetNode(*node->GetEffectorParent());
        if (!parent) SimLogError("0250");
        node->SetParent(parent);
        break;
      }
    }
  }
  for (BoneIKChainNode* node : m_vJoints)
    if (node->GetNumChildren() == 0) SimLogError("0251");
}

void BoneIKChain::Construct() {
  if (m_vRoots.size() != 1) SimLogError("0358");
  if (m_vEffectors.empty()) SimLogError("0359");
  linkNodes();

  m_tree = new IKTree();
  for (BoneIKChainNode* node : m_vNodes) {
    const std::string& jointName =
        node->IsEffector() ? *node->GetEffectorParent() : node->GetName();
    BoneJoint* joint = m_jointManager->GetJoint(jointName);
    // A root, joint or effector on a joint the human lacks cannot be placed.
    if (!joint) SimLogError("0242");
    node->ConstructSubNodes(joint);
  }
  GetRoot()->ConstructTree(m_tree);

  const IKJacobian::Type type = static_cast<IKJacobian::Type>(
      m_vEffectors.front()->GetType() - BoneIKChainNode::CNT_EffectorPosition);
  m_solver = new IKJacobian(m_tree, type);
  m_tree->Compute();

  sortBoneGroups();
  buildPose();
}

void BoneIKChain::sortBoneGroups() {
  m_movedGroups.clear();
  m_carriedGroups.clear();
  m_otherGroups.clear();
  if (!m_boneManager) return;
  std::vector<Bone*> moved, below;
  for (BoneIKChainNode* node : m_vNodes) {
    if (node->IsEffector()) continue;
    if (BoneJoint* joint = m_jointManager->GetJoint(node->GetName()))
      moved.push_back(joint->GetBoneChild());
  }
  for (unsigned id = 0; id < BoneManager::kNumBoneSlots; ++id) {
    Bone* bone = m_boneManager->GetBone(static_cast<Bone::BID>(id));
    if (!bone) continue;
    // Up from the bone's joint to the first joint that is a node of the chain.
    for (BoneJoint* joint = bone->GetParent(); joint;) {
      if (BoneIKChainNode* node = GetNode(joint->GetName())) {
        node->AddAffectedBone(m_jointManager, bone);
        below.push_back(bone);
        break;
      }
      Bone* parentBone = joint->GetBoneParent();
      joint = parentBone ? parentBone->GetParent() : nullptr;
    }
  }
  for (unsigned g = 0; g < m_boneManager->GetNumBoneGroups(); ++g) {
    BoneGroup* group = m_boneManager->GetBoneGroup(g);
    bool isMoved = false, isCarried = false;
    for (Bone* bone : group->GetBoneVector()) {
      if (contains(moved, bone))
        isMoved = true;
      else if (contains(below, bone))
        isCarried = true;
    }
    if (isMoved)
      m_movedGroups.push_back(group);
    else if (isCarried)
      m_carriedGroups.push_back(group);
    else
      m_otherGroups.push_back(group);
  }
}

void BoneIKChain::buildPose() {
  for (BoneIKChainNode* node : m_vNodes) {
    DataConfiguration* own = node->GetDataConfiguration();
    for (unsigned j = 0; j < own->GetNumJoints(); ++j) m_pose->AddJointData(own->GetJointData(j));
  }
  for (unsigned j = 0; j < m_pose->GetNumJoints(); ++j) {
    DataJoint* joint = m_pose->GetJointData(j);
    if (joint->GetIKJointType() != DataJoint::IKEffector) continue;
    joint->SetHumanModelIgnore(true);
    if (DataJoint* parent = m_pose->GetJointData(joint->GetParentName()))
      parent->AddChildName(joint->GetName());
  }
  m_pose->UpdateLocalTransforms();
  m_pose->UpdateGlobalTransforms();
  if (m_pose->GetNumRootJoints() != 1) SimLogError("0577");
  DataJoint* root = m_pose->GetRootJoint(0);
  root->SetPosRel(osg::Vec3d(0, 0, 0));
  root->SetPosRelToRoot(osg::Vec3d(0, 0, 0));
  m_pose->UpdateLocalTransforms();
  m_pose->UpdateGlobalTransforms();
}

BoneIKChainNode* BoneIKChain::GetNode(const std::string& name) const {
  return findByName(m_vNodes, name);
}

BoneIKChainNode* BoneIKChain::GetJoint(const std::string& name) const {
  return findByName(m_vJoints, name);
}

BoneIKChainNode* BoneIKChain::GetEffector(const std::string& name) const {
  return findByName(m_vEffectors, name);
}

void BoneIKChain::updateAvgDistFromTargets() {
  double sum = 0.0, weights = 0.0;
  for (BoneIKChainNode* e : m_vEffectors) {
    sum += e->GetEffectorWeight() * e->GetEffectorDistanceFromTarget();
    weights += e->GetEffectorWeight();
  }
  m_avgDist = weights != 0.0 ? sum / weights : 0.0;
}

void BoneIKChain::SetTarget(const unsigned& i, const double* position) {
  m_vEffectors[i]->SetEffectorTargetPos(position);
  updateAvgDistFromTargets();
}

void BoneIKChain::SetTarget(const std::string& name, const double* position) {
  BoneIKChainNode* effector = GetEffector(name);
  if (!effector) SimLogError("0703");
  effector->SetEffectorTargetPos(position);
  updateAvgDistFromTargets();
}

void BoneIKChain::SetTarget(ObjectPoiSet* set) {
  for (BoneIKChainNode* e : m_vEffectors) {
    e->SetEffectorTargetPos(poiOf(set, e->GetName())->GetPosAbsPtr());
    updateAvgDistFromTargets();
  }
}

void BoneIKChain::MoveTargetsToEndEffectors() {
  for (BoneIKChainNode* e : m_vEffectors) {
    double at[3];
    e->GetEffectorPosAbs(at);
    e->SetEffectorTargetPos(at);
    updateAvgDistFromTargets();
  }
}

double BoneIKChain::GetAvgDistFromPoiSet(ObjectPoiSet* set) {
  double sum = 0.0, weights = 0.0;
  for (BoneIKChainNode* e : m_vEffectors) {
    sum += e->GetEffectorWeight() *
           e->GetEffectorDistanceFromPoint(poiOf(set, e->GetName())->GetPosAbsPtr());
    weights += e->GetEffectorWeight();
  }
  return weights != 0.0 ? sum / weights : 0.0;
}

void BoneIKChain::connectPersonal() {
  SetNodeName(m_name);
  for (BoneIKChainNode* node : m_vRoots) node->SetNodeParent(this);
  for (BoneIKChainNode* node : m_vJoints) node->SetNodeParent(this);
  for (BoneIKChainNode* node : m_vEffectors) node->SetNodeParent(this);
}

void BoneIKChain::validatePersonal(std::stringstream&, std::stringstream&) {}

void BoneIKChain::informRemovalOf(KestrumNode*& removed) {
  if (removed && removed->GetNodeClassType() == CT_BoneIKChainNode) removeNode(removed);
}

// A removed node leaves every list, so that no list names a deleted node.
void BoneIKChain::removeNode(KestrumNode* node) {
  erase(m_vNodes, node);
  erase(m_vRoots, node);
  erase(m_vJoints, node);
  erase(m_vEffectors, node);
}
