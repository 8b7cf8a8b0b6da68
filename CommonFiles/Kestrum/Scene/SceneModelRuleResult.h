#pragma once
// One effect of a scene rule. The type fixes which elements and parameters the result has:
//   0, 1 DofChainActivate / DofChainDeactivate: element 0 the ObjectDofChain;
//   2 MoveableCannotCollideWithMoveable: elements 0 and 1 two MoveableObjects;
//   3 MoveableCannotCollideWithStatic: element 0 a MoveableObject, element 1 a StaticObject;
//   4-7 DofSetParam_...: element 0 the ObjectDof, parameter 0 the new rangeMin, rangeMax,
//       fResist or velocSpring (radians for a rotational dof, except fResist, never converted).
// A result whose elements are missing or of another class does nothing.
#include <cstdint>
#include <string>

#include "Scene/SceneModelRuleEntry.h"

class SceneModelRuleResult : public SceneModelRuleEntry {
 public:
  enum Type : std::int32_t {
    DofChainActivate = 0,
    DofChainDeactivate = 1,
    MoveableCannotCollideWithMoveable = 2,
    MoveableCannotCollideWithStatic = 3,
    DofSetParam_rangeMin = 4,
    DofSetParam_rangeMax = 5,
    DofSetParam_fResist = 6,
    DofSetParam_velocSpring = 7,
    NumTypes = 8
  };
  // The texts stored in scene files, indexed by Type.
  static const std::string s_vTypeToStr[NumTypes];

  // Index none, elements null and parameters 0 in the numbers the type asks for; named
  // "?_" + the type's text.
  explicit SceneModelRuleResult(Type type);
  // A copy would hold the elements without being their dependant: their removal would not reach it.
  VANTOR_NO_COPY_NO_MOVE(SceneModelRuleResult);

  void ApplyResult();

  const Type& GetType() const { return m_type; }
  // The element and parameter slots and the name stay as they are.
  void SetType(Type type) { m_type = type; }

 protected:
  std::string typeText() const override;

 private:
  Type m_type;
};
