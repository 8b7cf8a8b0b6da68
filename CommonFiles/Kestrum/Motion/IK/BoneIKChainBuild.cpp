// BoneIKChain: building a chain from its description in the humanoid file.
#include <algorithm>
#include <optional>

#include "Body/Bone.h"
#include "Body/BoneJoint.h"
#include "Body/BoneJointManager.h"
#include "Body/BoneManager.h"
#include "Body/BonePoi.h"
#include "Foundation/NodeUnderConstruction.h"
#include "Motion/IK/BoneIKChain.h"
#include "Motion/IK/BoneIKChainDescription.h"

namespace {

// The body point of that name on any bone of the human, or null.
BonePoi* findBonePoi(BoneManager* bones, const std::string& name) {
  for (unsigned id = 0; bones && id < BoneManager::kNumBoneSlots; ++id) {
    Bone* bone = bones->GetBone(static_cast<Bone::BID>(id));
    for (unsigned i = 0; bone && i < bone->GetNumPois(); ++i)
      if (bone->GetPoi(i)->GetName() == name) return bone->GetPoi(i);
  }
  return nullptr;
}

// A weight the file gives, whatever its value; none keeps the effector's default.
void setWeight(BoneIKChainNode* node, const std::optional<double>& weight) {
  if (weight) node->SetEffectorWeight(*weight);
}

}  // namespace

BoneIKChain* BoneIKChain::CreateFromDescription(const BoneIKChainDescription& description,
                                                BoneManager* bones, BoneJointManager* joints) {
  // Owned here until returned: a description refused while building (a missing joint or point,
  // a chain without one root) leaves nothing behind when the fatal message returns.
  NodeUnderConstruction<BoneIKChain> chain(new BoneIKChain(description.name, bones, joints));
  chain->AddNode(BoneIKChainNode::CNT_Root, description.rootJoint, nullptr, nullptr);
  std::vector<std::string> effectorJoints;
  for (const BoneIKChainDescription::Effector& e : description.effectors) {
    std::string parent = e.parentJoint;
    double offset[3] = {e.offset[0], e.offset[1], e.offset[2]};
    chain->AddNode(BoneIKChainNode::CNT_EffectorPosition, e.name, &parent, offset);
    setWeight(chain->m_vEffectors.back(), e.weight);
    effectorJoints.push_back(parent);
  }
  for (const BoneIKChainDescription::PoiEffector& e : description.poiEffectors) {
    BonePoi* poi = findBonePoi(bones, e.poi);
    Bone* bone = poi ? poi->GetParent() : nullptr;
    if (!bone || !bone->GetParent()) SimLogError("0326");
    // The point's place relative to the joint above its bone, plus the steered direction.
    const double* rel = bone->GetPosRelFromParentJoint();
    const double* point = poi->GetPoint();
    double offset[3] = {rel[0] + point[0], rel[1] + point[1], rel[2] + point[2]};
    const double* extra = e.kind == 1   ? poi->GetLookAt()
                          : e.kind == 2 ? poi->GetUpVector()
                                        : nullptr;
    for (int k = 0; extra && k < 3; ++k) offset[k] += extra[k];
    std::string parent = bone->GetParent()->GetName();
    chain->AddNode(BoneIKChainNode::CNT_EffectorPosition, e.name, &parent, offset);
    // The point goes to the chain's node of that name, which must be an effector ("0707"): a
    // name the root joint already holds is refused here.
    BoneIKChainNode* named = chain->GetNode(e.name);
    named->SetBonePoi(poi, e.kind);
    setWeight(named, e.weight);
    effectorJoints.push_back(parent);
  }
  // Every joint from each effector's joint up to the root, once each, in the order found.
  std::vector<std::string> added;
  for (const std::string& name : effectorJoints) {
    BoneJoint* joint = joints->GetJoint(name);
    while (joint && joint->GetName() != description.rootJoint) {
      if (std::find(added.begin(), added.end(), joint->GetName()) == added.end()) {
        added.push_back(joint->GetName());
        chain->AddNode(BoneIKChainNode::CNT_Joint, joint->GetName(), nullptr, nullptr);
      }
      Bone* above = joint->GetBoneParent();
      joint = above ? above->GetParent() : nullptr;
    }
  }
  chain->Construct();
  chain->m_description.reset(new BoneIKChainDescription(description));
  return chain.Release();
}
