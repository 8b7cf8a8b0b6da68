#include "Human/Model/DynamicsTrainer.h"

#include <cstdio>
#include <map>
#include <memory>

#include <xercesc/dom/DOMElement.hpp>

#include "Body/BoneJointManager.h"
#include "Body/BoneManager.h"
#include "Body/DataConfiguration.h"
#include "Foundation/SimXml.h"
#include "Human/Model/DynamicsTestSetup.h"

using xercesc::DOMElement;

namespace {

// The index-th child named `tag` of the first child named `list`, or null.
DOMElement* ListEntry(DOMElement* root, const char* list, const char* tag, unsigned index) {
  DOMElement* parent = SimXml::GetSubElement(root, list, 0);
  return parent ? SimXml::GetSubElement(parent, tag, index) : nullptr;
}

}  // namespace

DynamicsTrainer::DynamicsTrainer(BoneManager* bones, BoneJointManager* joints)
    : m_bones(bones), m_joints(joints) {
  if (!bones || !joints) SimLogError("0388");
}

DynamicsTrainer::~DynamicsTrainer() {
  for (DynamicsTest::Weight* weight : m_weights) delete weight;
  for (DynamicsTestSetup* setup : m_setups) delete setup;
}

DynamicsTest::Weight* DynamicsTrainer::GetWeight(const std::string& name) const {
  for (DynamicsTest::Weight* weight : m_weights)
    if (weight->name == name) return weight;
  return nullptr;
}

void DynamicsTrainer::AddStructuresFromXml(const char* path) {
  // Every human of a batch reads the same file: its document is parsed once while its bytes stay.
  const std::shared_ptr<const SimXml::KeptXmlFile> document =
      SimXml::GetKeptXmlFile(path ? path : "");
  DOMElement* root = document ? document->root : nullptr;
  if (!root) SimLogError("0387");

  // The named poses; a name gives its first element.
  std::map<std::string, DOMElement*> poses;
  for (unsigned i = 0; DOMElement* pose = ListEntry(root, "poses", "pose", i); ++i)
    poses.emplace(SimXml::GetElementAttribute(pose, "name"), pose);

  for (unsigned i = 0; DOMElement* element = ListEntry(root, "weights", "weight", i); ++i) {
    DynamicsTest::Weight* weight = new DynamicsTest::Weight();
    weight->name = SimXml::GetElementAttribute(element, "name");
    m_weights.push_back(weight);
    for (unsigned k = 0; DOMElement* mass = SimXml::GetSubElement(element, "mass", k); ++k) {
      Bone* bone = m_bones->GetBone(SimXml::GetElementAttribute(mass, "bone"));
      if (!bone) SimLogError("0389");
      const double kg = SimXml::GetDoubleAttribute(mass, "kg");
      weight->items.push_back({bone, kg});
    }
  }

  for (unsigned i = 0; DOMElement* element = ListEntry(root, "testsSetup", "testSetup", i); ++i) {
    DataConfiguration* pose = new DataConfiguration(m_joints->GetDataConfiguration());
    DynamicsTestSetup* setup =
        new DynamicsTestSetup(SimXml::GetElementAttribute(element, "name"), pose);
    m_setups.push_back(setup);
    for (unsigned k = 0; DOMElement* ref = ListEntry(element, "initialPose", "pose", k); ++k) {
      auto found = poses.find(SimXml::GetElementAttribute(ref, "name"));
      if (found == poses.end()) SimLogError("0391");
      pose->SetFromXml(found->second);
    }
    // The angles read become the joints' rotations, which posing the human applies.
    pose->UpdateLocalTransforms();
    pose->UpdateGlobalTransforms();
    for (unsigned k = 0; DOMElement* test = ListEntry(element, "tests", "test", k); ++k) {
      const std::string typeName = SimXml::GetElementAttribute(test, "type");
      DynamicsTest::Type type = 0;
      if (typeName == "computeMinTorque_liftChildren")
        type = DynamicsTest::ComputeMinTorque_liftChildren;
      else if (typeName == "computeBaseTorque_liftChildren")
        type = DynamicsTest::ComputeBaseTorque_liftChildren;
      else
        SimLogError("0392");
      BoneJoint* joint = m_joints->GetJoint(SimXml::GetElementAttribute(test, "joint"));
      if (!joint) SimLogError("0393");
      DynamicsTest::Weight* weight = GetWeight(SimXml::GetElementAttribute(test, "weight"));
      if (!weight) SimLogError("0394");
      setup->AddTest(new DynamicsTest(type, joint, weight, pose));
    }
  }
}

void DynamicsTrainer::RunAll() {
  for (DynamicsTestSetup* setup : m_setups) setup->RunAll();
}
