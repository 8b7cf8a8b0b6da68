#include "Motion/Walk/GaitCycleGenerator.h"

#include <xercesc/dom/DOM.hpp>

#include "Foundation/KestrumObject.h"
#include "Foundation/SimXml.h"

GaitCycleGenerator::~GaitCycleGenerator() {
  for (GaitCycleConfiguration* configuration : m_configurations) delete configuration;
}

void GaitCycleGenerator::AddConfiguration(GaitCycleConfiguration* configuration) {
  if (GetConfiguration(configuration->m_name)) {
    delete configuration;
    KestrumObject::SimLogError("0725");
  }
  m_configurations.push_back(configuration);
}

GaitCycleConfiguration* GaitCycleGenerator::GetConfiguration(const std::string& name) const {
  for (GaitCycleConfiguration* configuration : m_configurations)
    if (configuration->m_name == name) return configuration;
  return nullptr;
}

void GaitCycleGenerator::ParseContentFromXml(xercesc::DOMElement* element) {
  const unsigned count = SimXml::GetNumSubElements(element, "gaitCycleConfiguration");
  if (count == 0) {
    KestrumObject::SimLogWarning(
        "0724: Humanoid.xml has not any configurations for gait cycle generator.");
    return;
  }
  for (xercesc::DOMElement* config : SimXml::GetSubElements(element, "gaitCycleConfiguration")) {
    const std::string name = SimXml::GetElementAttribute(config, "name");
    if (GetConfiguration(name)) KestrumObject::SimLogError("0725");
    const unsigned points = SimXml::GetNumSubElements(config, "point");
    if (points < 2) KestrumObject::SimLogError("0722");
    GaitCycleConfiguration* configuration = new GaitCycleConfiguration(name);
    for (xercesc::DOMElement* point : SimXml::GetSubElements(config, "point")) {
      const double t = SimXml::GetDoubleAttribute(point, "t");
      if (t < 0.0) {
        delete configuration;
        KestrumObject::SimLogError("0723");
      }
      configuration->AddPoint(t, SimXml::GetDoubleAttribute(point, "dy"),
                              SimXml::GetDoubleAttribute(point, "dz"));
    }
    m_configurations.push_back(configuration);
  }
}
