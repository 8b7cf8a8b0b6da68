// BoneIKChain: building a chain from its description in the humanoid file.
#include <algorithm>
#include <optional>

#include "Body/Bone.h"
#include "Body/BoneJoint.h"
#include "Body/BoneJointManager.h"
#include "Body/BonePoi.h"
#include "Foundation/NodeUnderConstruction.h"
#include "Motion/IK/BoneIKChain.h"
#include "Motion/IK/BoneIKChainDescription.h"

namespace {

// A weight the file gives, whatever its value; none keeps the effector's default.
void setWeight(BoneIKChainNode* node, const std::optional<double>& weight) {
  if (weight) node->SetEffectorWeight(*weight);
}

// The bone a body point lies on; its parent joint is the joint the point's effector hangs on.
Bone* boneOf(const BoneIKChainDescription::PoiEffector& effector) {
  return effector.poi ? effector.poi->GetParent() : nullptr;
}

}  // namespace

BoneIKChain* BoneIKChain::CreateFromDescription(const BoneIKChainDescription& description,
                                                BoneManager* bones, BoneJointManager* joints) {
  // Owned here until returned: a description refused while building (a missing joint or point,
  // a chain without one root) leaves nothing behind when the fatal message returns.
  NodeUnderConstruction<BoneIKChain> chain(new BoneIKChain(description.name, bones, joints));
  chain->AddRootJoint(description.rootJoint);
  for (const BoneIKChainDescription::Effector& e : description.effectors) chain->AddEffector(e);
  for (const BoneIKChainDescription::PoiEffector& e : description.poiEffectors)
    chain->AddPoiEffector(e);
  chain->AddJointsToRootAndConstruct();
  return chain.Release();
}

BoneIKChainDescription& BoneIKChain::describedSoFar() {
  if (!m_description) {
    m_description.reset(new BoneIKChainDescription());
    m_description->name = m_name;
  }
  return *m_description;
}

void BoneIKChain::AddRootJoint(const std::string& joint) {
  AddNode(BoneIKChainNode::CNT_Root, joint, nullptr, nullptr);
  describedSoFar().rootJoint = joint;
}

void BoneIKChain::AddEffector(const BoneIKChainDescription::Effector& e) {
  std::string parent = e.parentJoint;
  double offset[3] = {e.offset[0], e.offset[1], e.offset[2]};
  AddNode(BoneIKChainNode::CNT_EffectorPosition, e.name, &parent, offset);
  setWeight(m_vEffectors.back(), e.weight);
  describedSoFar().effectors.push_back(e);
}

void BoneIKChain::AddPoiEffector(const BoneIKChainDescription::PoiEffector& e) {
  Bone* bone = boneOf(e);
  if (!bone || !bone->GetParent()) SimLogError("0326");
  // The point's place relative to the joint above its bone, plus the steered direction.
  const double* rel = bone->GetPosRelFromParentJoint();
  const double* point = e.poi->GetPoint();
  double offset[3] = {rel[0] + point[0], rel[1] + point[1], rel[2] + point[2]};
  const double* extra = e.kind == 1   ? e.poi->GetLookAt()
                        : e.kind == 2 ? e.poi->GetUpVector()
                                      : nullptr;
  for (int k = 0; extra && k < 3; ++k) offset[k] += extra[k];
  std::string parent = bone->GetParent()->GetName();
  AddNode(BoneIKChainNode::CNT_EffectorPosition, e.name, &parent, offset);
  // The point goes to the chain's node of that name, which must be an effector ("0707"): a name
  // the root joint already holds is refused here.
  BoneIKChainNode* named = GetNode(e.name);
  named->SetBonePoi(e.poi, e.kind);
  setWeight(named, e.weight);
  describedSoFar().poiEffectors.push_back(e);
}

void BoneIKChain::AddJointsToRootAndConstruct() {
  const BoneIKChainDescription& description = describedSoFar();
  // The joints the effectors hang on, in the order the effectors were added.
  std::vector<std::string> effectorJoints;
  for (const BoneIKChainDescription::Effector& e : description.effectors)
    effectorJoints.push_back(e.parentJoint);
  for (const BoneIKChainDescription::PoiEffector& e : description.poiEffectors)
    effectorJoints.push_back(boneOf(e)->GetParent()->GetName());
  // Every joint from each effector's joint up to the root, once each, in the order found.
  std::vector<std::string> added;
  for (const std::string& name : effectorJoints) {
    BoneJoint* joint = m_jointManager->GetJoint(name);
    while (joint && joint->GetName() != description.rootJoint) {
      if (std::find(added.begin(), added.end(), joint->GetName()) == added.end()) {
        added.push_back(joint->GetName());
        AddNode(BoneIKChainNode::CNT_Joint, joint->GetName(), nullptr, nullptr);
      }
      Bone* above = joint->GetBoneParent();
      joint = above ? above->GetParent() : nullptr;
    }
  }
  Construct();
}
