// HumanModel: the module sections of the humanoid definition, read once the body and the user
// models are in place: the gait mapping sets.
#include <string>

#include <xercesc/parsers/XercesDOMParser.hpp>

#include "Body/BoneJointManager.h"
#include "Foundation/SimXml.h"
#include "Human/Model/HumanModel.h"
#include "Human/Model/MappingSet.h"

using xercesc::DOMElement;

void HumanModel::parseIKAndModules(const std::string& humanoidFile) {
  xercesc::XercesDOMParser parser;
  DOMElement* root = SimXml::GetXmlFileRootElement(parser, humanoidFile, 0);
  if (!root) SimLogError("0294");
  if (SimXml::GetNodeName(root) != "humanoid") SimLogError("0295");

  SimLog("Parsing Gait mapping sets...\n");
  DOMElement* sets = SimXml::GetSubElement(root, "mappingSets", 0);
  const unsigned numSets = SimXml::GetNumSubElements(sets, "mappingSet");
  for (unsigned i = 0; i < numSets; ++i)
    parseMappingSetElement(SimXml::GetSubElement(sets, "mappingSet", i));
  SimLog("...found: " + std::to_string(numSets) + " Mapping Sets.\n");
}

void HumanModel::parseMappingSetElement(DOMElement* element) {
  const std::string name = SimXml::GetElementAttribute(element, "name");
  if (GetMappingSet(name)) SimLogError("0257");
  MappingSet* set = new MappingSet(name);
  m_vMappingSets.push_back(set);
  for (unsigned i = 0; i < SimXml::GetNumSubElements(element, "mappingJoint"); ++i) {
    DOMElement* mapping = SimXml::GetSubElement(element, "mappingJoint", i);
    const std::string to = SimXml::GetElementAttribute(mapping, "to");
    if (!m_jointManager->GetJoint(to)) SimLogError("0258");
    const int axis = static_cast<int>(
        SimXml::ParseDoubleParameter(SimXml::GetElementAttribute(mapping, "axis")) + 0.5);
    const std::string from = SimXml::GetElementAttribute(mapping, "from");
    if (set->GetMappingJoint(from)) SimLogError("0256");
    set->m_vMappingJoints.push_back(new MappingJoint(
        from, to, axis, SimXml::GetElementAttribute(mapping, "inverse") == "true"));
  }
}
