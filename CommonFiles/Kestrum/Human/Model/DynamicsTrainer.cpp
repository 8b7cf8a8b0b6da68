#include "Human/Model/DynamicsTrainer.h"

#include <cstdio>
#include <map>
#include <memory>
#include <vector>

#include <xercesc/dom/DOMElement.hpp>

#include "Body/BoneJointManager.h"
#include "Body/BoneManager.h"
#include "Body/DataConfiguration.h"
#include "Foundation/SimXml.h"
#include "Human/Model/DynamicsTestSetup.h"
#include "Human/Model/HumanModel.h"
#include "Motion/SimulationHuman.h"

using xercesc::DOMElement;

namespace {

// The children named `tag` of the first child named `list`, in document order.
std::vector<DOMElement*> ListEntries(DOMElement* root, const char* list, const char* tag) {
  return SimXml::GetSubElements(SimXml::GetSubElement(root, list, 0), tag);
}

}  // namespace

DynamicsTrainer::DynamicsTrainer(Simulation* simulation)
    : m_simulation(simulation), m_bones(nullptr), m_joints(nullptr) {
  HumanModel* human = simulation ? GetSimulationHumanModel() : nullptr;
  if (human) {
    m_bones = human->GetBoneManager();
    m_joints = human->GetJointManager();
  }
  if (!m_bones || !m_joints) SimLogError("0388");
}

DynamicsTrainer::DynamicsTrainer(BoneManager* bones, BoneJointManager* joints)
    : m_simulation(GetSimulationPointer()), m_bones(bones), m_joints(joints) {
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
  for (DOMElement* pose : ListEntries(root, "poses", "pose"))
    poses.emplace(SimXml::GetElementAttribute(pose, "name"), pose);

  for (DOMElement* element : ListEntries(root, "weights", "weight")) {
    DynamicsTest::Weight* weight = new DynamicsTest::Weight();
    weight->name = SimXml::GetElementAttribute(element, "name");
    m_weights.push_back(weight);
    for (DOMElement* mass : SimXml::GetSubElements(element, "mass")) {
      Bone* bone = m_bones->GetBone(SimXml::GetElementAttribute(mass, "bone"));
      if (!bone) SimLogError("0389");
      const double kg = SimXml::GetDoubleAttribute(mass, "kg");
      weight->items.push_back({bone, kg});
    }
  }

  for (DOMElement* element : ListEntries(root, "testsSetup", "testSetup")) {
    DataConfiguration* pose = new DataConfiguration(m_joints->GetDataConfiguration());
    DynamicsTestSetup* setup =
        new DynamicsTestSetup(SimXml::GetElementAttribute(element, "name"), pose);
    m_setups.push_back(setup);
    for (DOMElement* ref : ListEntries(element, "initialPose", "pose")) {
      auto found = poses.find(SimXml::GetElementAttribute(ref, "name"));
      if (found == poses.end()) SimLogError("0391");
      pose->SetFromXml(found->second);
    }
    // The angles read become the joints' rotations, which posing the human applies.
    pose->UpdateLocalTransforms();
    pose->UpdateGlobalTransforms();
    for (DOMElement* test : ListEntries(element, "tests", "test")) {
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
