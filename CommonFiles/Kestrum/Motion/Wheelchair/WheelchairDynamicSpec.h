#pragma once
// One force that drives a wheelchair: the part whose body receives it, the point of interest at
// whose absolute position it acts, a unit direction in the frame of the part that owns that point,
// and its magnitude (none, fixed, or random in a range). These forces are read from the wheelchair
// file and owned by the wheelchair model; a force owns neither its part nor its point, so copies
// are member-wise and act on the same part at the same point. The class
// is named after the file's "dynamicSpec" element, which describes one such force.
//
// Messages: "0624" (a random range whose maximum is below its minimum), "0626" (Apply without a
// magnitude), "0622" (ApplyValue without part or point); reading: "0612", "0615", "0616",
// "0617", "0618".
#include <string>
#include <vector>

#include <xercesc/util/XercesDefs.hpp>
#include "CopyPolicy.h"

#include "Foundation/KestrumObject.h"

XERCES_CPP_NAMESPACE_BEGIN
class DOMElement;
XERCES_CPP_NAMESPACE_END

class MoveableObject;
class ObjectPoi;

class WheelchairDynamicSpec {
 public:
  enum Type { T_Force = 0, T_Torque = 1, T_Invalid = 3 };
  enum ValueMode { VM_None = 0, VM_Fixed = 1, VM_Random = 2 };

  // Without a magnitude: only ApplyValue can drive it.
  WheelchairDynamicSpec(const std::string& name, Type type, MoveableObject* object);
  // A fixed magnitude.
  WheelchairDynamicSpec(const std::string& name, Type type, MoveableObject* object, double value);
  // A random magnitude in [minimum, maximum]; a maximum below the minimum is "0624".
  WheelchairDynamicSpec(const std::string& name, Type type, MoveableObject* object, double minimum,
                        double maximum);
  VANTOR_DEFAULT_COPY_AND_MOVE(WheelchairDynamicSpec);
  ~WheelchairDynamicSpec() = default;

  // "force" -> 0, "torque" -> 1, anything else 3.
  static Type ConvertStrToType(const std::string& text);
  // Reads one "dynamicSpec" element against the chair's parts; null when its magnitude attributes
  // form no accepted combination.
  static WheelchairDynamicSpec* CreateFromXml(XERCES_CPP_NAMESPACE::DOMElement* element,
                                              const std::vector<MoveableObject*>& parts);

  // ApplyValue with this force's own magnitude (random ones drawn anew from SimRandom).
  void Apply();
  // Adds the force direction * value, turned with the point's part, at the point's position.
  void ApplyValue(double value);

  // The point and the part that owns it (whose frame the direction is given in).
  void SetApplicationPoint(ObjectPoi* point, MoveableObject* owner) {
    m_applicationPoint = point;
    m_applicationPointOwner = owner;
  }
  // Stores the direction as given (the reader normalises it).
  void SetDirection(const double* d) {
    for (int i = 0; i < 3; ++i) m_direction[i] = d[i];
  }

  const std::string& GetName() const { return m_name; }
  Type GetType() const { return m_type; }
  ValueMode GetValueMode() const { return m_valueMode; }
  MoveableObject* GetApplicationObject() const { return m_applicationObject; }
  ObjectPoi* GetApplicationPoint() const { return m_applicationPoint; }
  MoveableObject* GetApplicationPointOwner() const { return m_applicationPointOwner; }
  const double* GetDirection() const { return m_direction; }
  double GetValue() const { return m_value; }
  double GetMinimum() const { return m_minimum; }
  double GetMaximum() const { return m_maximum; }

 private:
  std::string m_name;
  Type m_type;
  ValueMode m_valueMode;
  MoveableObject* m_applicationObject;
  ObjectPoi* m_applicationPoint = nullptr;
  MoveableObject* m_applicationPointOwner = nullptr;
  double m_direction[3] = {0, 0, 0};
  double m_value = 0;
  double m_minimum = 0;
  double m_maximum = 0;
};
