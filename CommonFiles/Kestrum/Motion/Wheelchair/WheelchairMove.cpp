#include "Motion/Wheelchair/WheelchairMove.h"

#include <xercesc/dom/DOM.hpp>

#include "Foundation/SimXml.h"
#include "Motion/Wheelchair/WheelchairDynamicSpec.h"

WheelchairMove* WheelchairMove::CreateFromXml(XERCES_CPP_NAMESPACE::DOMElement* element,
                                              std::vector<WheelchairDynamicSpec*>& forces) {
  if (!element) KestrumObject::SimLogError("0612");
  WheelchairMove* move = new WheelchairMove(SimXml::GetElementAttribute(element, "name"));
  for (XERCES_CPP_NAMESPACE::DOMElement* spec : SimXml::GetSubElements(element, "dynamicSpec")) {
    const std::string name = SimXml::GetElementAttribute(spec, "name");
    WheelchairDynamicSpec* found = nullptr;
    for (WheelchairDynamicSpec* force : forces)
      if (force->GetName() == name) {
        found = force;
        break;
      }
    if (!found) {
      delete move;
      KestrumObject::SimLogError("0619");
    }
    move->AddDynamicSpec(found);
  }
  return move;
}

void WheelchairMove::Apply() {
  for (WheelchairDynamicSpec* force : m_vForces) force->Apply();
}
