#pragma once
// Parametric gait-cycle descriptions read from the humanoid file's "gaitCycleGenerator" element:
// named configurations of points (time, dy, dz), unique by name, in reading order. The generator
// owns its configurations; the gait module owns the generator. The points of a configuration are
// its "point" children.
//
// Numbered messages: "0722" (fatal) a configuration with fewer than two points, "0723" (fatal) a
// negative point time, "0725" (fatal) a duplicate name, "0724" (warning) an element without
// configurations.
#include "CopyPolicy.h"

#include <string>
#include <vector>

#include <xercesc/util/XercesDefs.hpp>

#include "Motion/Walk/GaitCycleConfiguration.h"

XERCES_CPP_NAMESPACE_BEGIN
class DOMElement;
XERCES_CPP_NAMESPACE_END

class HumanModel;

class GaitCycleGenerator {
 public:
  explicit GaitCycleGenerator(HumanModel* human) : m_human(human) {}
  // Owns its configurations: a copy would delete them twice.
  VANTOR_NO_COPY_NO_MOVE(GaitCycleGenerator);
  ~GaitCycleGenerator();

  // Takes ownership; a name already present is "0725".
  void AddConfiguration(GaitCycleConfiguration* configuration);
  GaitCycleConfiguration* GetConfiguration(const std::string& name) const;
  GaitCycleConfiguration* GetConfiguration(const unsigned& index) const {
    return m_configurations[index];
  }
  unsigned GetNumConfigurations() const { return static_cast<unsigned>(m_configurations.size()); }
  HumanModel* GetHuman() const { return m_human; }
  // Appends the configurations of a "gaitCycleGenerator" element.
  void ParseContentFromXml(xercesc::DOMElement* element);

 private:
  HumanModel* m_human;
  std::vector<GaitCycleConfiguration*> m_configurations;
};
