#pragma once
// A named group of dynamic forces applied together (a push on both wheels, a turn). Read from the
// wheelchair file and owned by the wheelchair model; the move does not own its forces, and a force
// may appear more than once. Copies are member-wise.
//
// Messages: "0612" (no element given to the reader), "0619" (a "dynamicSpec" child naming no
// force).
#include <string>
#include <vector>

#include <xercesc/util/XercesDefs.hpp>
#include "CopyPolicy.h"

#include "Foundation/KestrumObject.h"

XERCES_CPP_NAMESPACE_BEGIN
class DOMElement;
XERCES_CPP_NAMESPACE_END

class WheelchairDynamicSpec;

class WheelchairMove {
 public:
  explicit WheelchairMove(const std::string& name) : m_name(name) {}
  VANTOR_DEFAULT_COPY_AND_MOVE(WheelchairMove);
  ~WheelchairMove() = default;

  // Reads one "move" element: its "name", then for each "dynamicSpec" child the first force whose
  // name equals the child's "name".
  static WheelchairMove* CreateFromXml(XERCES_CPP_NAMESPACE::DOMElement* element,
                                       std::vector<WheelchairDynamicSpec*>& forces);

  // Apply of every force in order.
  void Apply();

  const std::string& GetName() const { return m_name; }
  void AddDynamicSpec(WheelchairDynamicSpec* force) { m_vForces.push_back(force); }
  unsigned GetNumDynamicSpecs() const { return static_cast<unsigned>(m_vForces.size()); }
  WheelchairDynamicSpec* GetDynamicSpec(unsigned i) const { return m_vForces[i]; }

 private:
  std::string m_name;
  std::vector<WheelchairDynamicSpec*> m_vForces;
};
