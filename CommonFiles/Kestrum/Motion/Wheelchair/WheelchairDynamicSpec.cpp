#include "Motion/Wheelchair/WheelchairDynamicSpec.h"

#include <cstdlib>

#include <ode/ode.h>
#include <xercesc/dom/DOM.hpp>

#include "Foundation/SimMath.h"
#include "Foundation/SimRandom.h"
#include "Foundation/SimXml.h"
#include "Scene/MoveableObject.h"
#include "Scene/ObjectPoi.h"
#include "Scene/ObjectPoiSet.h"

WheelchairDynamicSpec::WheelchairDynamicSpec(const std::string& name, Type type,
                                             MoveableObject* object)
    : m_name(name), m_type(type), m_valueMode(VM_None), m_applicationObject(object) {}

WheelchairDynamicSpec::WheelchairDynamicSpec(const std::string& name, Type type,
                                             MoveableObject* object, double value)
    : m_name(name),
      m_type(type),
      m_valueMode(VM_Fixed),
      m_applicationObject(object),
      m_value(value) {}

WheelchairDynamicSpec::WheelchairDynamicSpec(const std::string& name, Type type,
                                             MoveableObject* object, double minimum, double maximum)
    : m_name(name),
      m_type(type),
      m_valueMode(VM_Random),
      m_applicationObject(object),
      m_minimum(minimum),
      m_maximum(maximum) {
  if (maximum < minimum) KestrumObject::SimLogError("0624");
}

WheelchairDynamicSpec::Type WheelchairDynamicSpec::ConvertStrToType(const std::string& text) {
  if (text == "force") return T_Force;
  if (text == "torque") return T_Torque;
  return T_Invalid;
}

WheelchairDynamicSpec* WheelchairDynamicSpec::CreateFromXml(
    XERCES_CPP_NAMESPACE::DOMElement* element, const std::vector<MoveableObject*>& parts) {
  if (!element) KestrumObject::SimLogError("0612");
  const std::string name = SimXml::GetElementAttribute(element, "name");
  const Type type = ConvertStrToType(SimXml::GetElementAttribute(element, "type"));
  if (type == T_Invalid) KestrumObject::SimLogError("0618");

  // The last part of that name, and the last point of that name over every poi set of every part.
  const std::string objectName = SimXml::GetElementAttribute(element, "applicationObject");
  MoveableObject* object = nullptr;
  for (MoveableObject* part : parts)
    if (part->GetName() == objectName) object = part;
  if (!object)
    KestrumObject::SimLogError("0615: Parser could not find application object \"" + objectName +
                               "\" as application object in the wheelchair construction.");
  const std::string pointName = SimXml::GetElementAttribute(element, "applicationPoint");
  ObjectPoi* point = nullptr;
  MoveableObject* owner = nullptr;
  for (MoveableObject* part : parts)
    for (unsigned s = 0; s < part->GetNumPoiSets(); ++s) {
      ObjectPoiSet* set = part->GetPoiSet(s);
      for (unsigned p = 0; p < set->GetNumPois(); ++p)
        if (set->GetPoi(p)->GetName() == pointName) {
          point = set->GetPoi(p);
          owner = part;
        }
    }
  if (!point) KestrumObject::SimLogError("0616");
  double direction[3] = {0, 0, 0};
  SimXml::GetTupleAttribute(element, "direction", 3, direction);
  SimMath::MakeUnitVector(direction);
  if (SimMath::GetLength(direction) == 0) KestrumObject::SimLogError("0617");

  const std::string value = SimXml::GetElementAttribute(element, "value");
  const std::string minValue = SimXml::GetElementAttribute(element, "minValue");
  const std::string maxValue = SimXml::GetElementAttribute(element, "maxValue");
  WheelchairDynamicSpec* force = nullptr;
  if (value.empty() && minValue.empty() && maxValue.empty())
    force = new WheelchairDynamicSpec(name, type, object);
  else if (!value.empty() && minValue.empty() && maxValue.empty())
    force = new WheelchairDynamicSpec(name, type, object,
                                      SimXml::ParseDoubleOf(element, "value", value));
  else if (value.empty() && !minValue.empty() && !maxValue.empty())
    force = new WheelchairDynamicSpec(name, type, object,
                                      SimXml::ParseDoubleOf(element, "minValue", minValue),
                                      SimXml::ParseDoubleOf(element, "maxValue", maxValue));
  else
    return nullptr;
  force->SetApplicationPoint(point, owner);
  force->SetDirection(direction);
  return force;
}

void WheelchairDynamicSpec::Apply() {
  double value = 0;
  switch (m_valueMode) {
    case VM_Random:
      value = m_minimum + (m_maximum - m_minimum) * (SimRandom::Draw() % 32761) / 32760.0;
      break;
    case VM_Fixed:
      value = m_value;
      break;
    case VM_None:
      KestrumObject::SimLogError("0626");
  }
  ApplyValue(value);
}

void WheelchairDynamicSpec::ApplyValue(double value) {
  if (!m_applicationObject || !m_applicationPoint) KestrumObject::SimLogError("0622");
  // Without a known owner the direction is taken in the frame of the part that receives it.
  MoveableObject* frame = m_applicationPointOwner ? m_applicationPointOwner : m_applicationObject;
  dVector3 force;
  dBodyVectorToWorld(frame->GetOdeBody(), m_direction[0], m_direction[1], m_direction[2], force);
  const double* at = m_applicationPoint->GetPosAbsPtr();
  dBodyAddForceAtPos(m_applicationObject->GetOdeBody(), force[0] * value, force[1] * value,
                     force[2] * value, at[0], at[1], at[2]);
}
