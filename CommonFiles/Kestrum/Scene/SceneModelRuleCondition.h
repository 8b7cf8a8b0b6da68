#pragma once
// One test of a scene rule: a dof's value against a threshold, whether a dof chain is enabled, or
// always true. The type fixes which elements and parameters the condition has:
//   0-3 DofValue...Param1: element 0 the ObjectDof, parameter 0 the threshold (radians for a
//       rotational dof, metres for a translational one);
//   4, 5 DofChainIs(Not)Active: element 0 the ObjectDofChain;
//   6 AlwaysTrue: nothing.
// An element that is missing or of another class makes the condition fail.
#include <cstdint>
#include <string>

#include "Scene/SceneModelRuleEntry.h"

class SceneModelRuleCondition : public SceneModelRuleEntry {
 public:
  enum Type : std::int32_t {
    DofValueBiggerThanParam1 = 0,
    DofValueSmallerThanParam1 = 1,
    DofValueBiggerOrEqualToParam1 = 2,
    DofValueSmallerOrEqualToParam1 = 3,
    DofChainIsActive = 4,
    DofChainIsNotActive = 5,
    AlwaysTrue = 6,
    NumTypes = 7
  };
  // The texts stored in scene files, indexed by Type.
  static const std::string s_vTypeToStr[NumTypes];

  // Index none, elements null and parameters 0 in the numbers the type asks for; named
  // "?_" + the type's text.
  explicit SceneModelRuleCondition(Type type);
  // A copy would hold the elements without being their dependant: their removal would not reach it.
  VANTOR_NO_COPY_NO_MOVE(SceneModelRuleCondition);

  bool IsConditionVerified();

  const Type& GetType() const { return m_type; }
  // The element and parameter slots and the name stay as they are.
  void SetType(Type type) { m_type = type; }

 protected:
  std::string typeText() const override;

 private:
  Type m_type;
};
