/*
 * Evaluates one rule condition from the element and parameter slots kept by its base class. Two
 * tables indexed by type size those slots at construction. IsConditionVerified stores no outcome,
 * so each call reflects the dof value or chain state of that moment.
 */
#include "Scene/SceneModelRuleCondition.h"

#include "Scene/ObjectDof.h"
#include "Scene/ObjectDofChain.h"

const std::string SceneModelRuleCondition::s_vTypeToStr[NumTypes] = {
    "DofValueBiggerThanParam1",
    "DofValueSmallerThanParam1",
    "DofValueBiggerOrEqualToParam1",
    "DofValueSmallerOrEqualToParam1",
    "DofChainIsActive",
    "DofChainIsNotActive",
    "AlwaysTrue"};

namespace {

// Elements and parameters of each type.
const unsigned kNumElements[SceneModelRuleCondition::NumTypes] = {1, 1, 1, 1, 1, 1, 0};
const unsigned kNumParams[SceneModelRuleCondition::NumTypes] = {1, 1, 1, 1, 0, 0, 0};

// The enum can hold any 32-bit value and SetType does not check it, so this test keeps the table
// look-ups within bounds.
bool isKnown(SceneModelRuleCondition::Type type) {
  return type >= 0 && type < SceneModelRuleCondition::NumTypes;
}

}  // namespace

SceneModelRuleCondition::SceneModelRuleCondition(Type type)
    : SceneModelRuleEntry(CT_SceneModelRuleCondition, isKnown(type) ? kNumElements[type] : 0,
                          isKnown(type) ? kNumParams[type] : 0),
      m_type(type) {
  // The name is built here because during the base constructor typeText would not yet dispatch to
  // this class.
  updateName();
}

std::string SceneModelRuleCondition::typeText() const {
  return isKnown(m_type) ? s_vTypeToStr[m_type] : std::string();
}

bool SceneModelRuleCondition::IsConditionVerified() {
  KestrumNode* element = GetElement(0);
  switch (m_type) {
    case DofValueBiggerThanParam1:
    case DofValueSmallerThanParam1:
    case DofValueBiggerOrEqualToParam1:
    case DofValueSmallerOrEqualToParam1: {
      ObjectDof* dof = element ? element->AsObjectDof() : nullptr;
      if (!dof) return false;
      const double value = dof->GetValue();
      const double threshold = GetParam(0);
      // The types differ at equality: with 1.5 against a threshold of 1.5 the two strict ones fail
      // and the other two hold.
      if (m_type == DofValueBiggerThanParam1) return value > threshold;
      if (m_type == DofValueSmallerThanParam1) return value < threshold;
      if (m_type == DofValueBiggerOrEqualToParam1) return value >= threshold;
      return value <= threshold;
    }
    case DofChainIsActive:
    case DofChainIsNotActive: {
      ObjectDofChain* chain = element ? element->AsObjectDofChain() : nullptr;
      if (!chain) return false;
      // For a disabled chain DofChainIsNotActive compares false with false and so holds.
      return chain->IsEnabled() == (m_type == DofChainIsActive);
    }
    case AlwaysTrue:
      return true;
    default:
      return false;
  }
}
