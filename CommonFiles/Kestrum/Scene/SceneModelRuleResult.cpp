/*
 * Turns a rule result's type into slots, a name and finally an action on scene nodes. The type
 * indexes three parallel tables at construction, and the base class holds the resulting slots and
 * builds the name through typeText. ApplyResult then reads those slots, casts the elements to the
 * classes its branch needs and changes the chain, the dof or the collision exclusions directly.
 */
#include "Scene/SceneModelRuleResult.h"

#include "Scene/MoveableObject.h"
#include "Scene/ObjectDof.h"
#include "Scene/ObjectDofChain.h"
#include "Scene/StaticObject.h"

const std::string SceneModelRuleResult::s_vTypeToStr[NumTypes] = {
    "DofChainActivate",
    "DofChainDeactivate",
    "MoveableCannotCollideWithMoveable",
    "MoveableCannotCollideWithStatic",
    "DofSetParam_rangeMin",
    "DofSetParam_rangeMax",
    "DofSetParam_fResist",
    "DofSetParam_velocSpring"};

namespace {

// Elements and parameters of each type.
const unsigned kNumElements[SceneModelRuleResult::NumTypes] = {1, 1, 2, 2, 1, 1, 1, 1};
const unsigned kNumParams[SceneModelRuleResult::NumTypes] = {0, 0, 0, 0, 1, 1, 1, 1};

// The enum is a plain 32-bit integer underneath, so a converted number can lie outside it; -1 or 8
// then gets no slots and an empty text instead of reading past the tables.
bool isKnown(SceneModelRuleResult::Type type) {
  return type >= 0 && type < SceneModelRuleResult::NumTypes;
}

}  // namespace

SceneModelRuleResult::SceneModelRuleResult(Type type)
    : SceneModelRuleEntry(CT_SceneModelRuleResult, isKnown(type) ? kNumElements[type] : 0,
                          isKnown(type) ? kNumParams[type] : 0),
      m_type(type) {
  // Called here and not in the base constructor, where the virtual typeText could not yet reach
  // this class or m_type.
  updateName();
}

std::string SceneModelRuleResult::typeText() const {
  return isKnown(m_type) ? s_vTypeToStr[m_type] : std::string();
}

void SceneModelRuleResult::ApplyResult() {
  KestrumNode* first = GetElement(0);
  KestrumNode* second = GetElement(1);
  switch (m_type) {
    case DofChainActivate:
    case DofChainDeactivate: {
      ObjectDofChain* chain = first ? first->AsObjectDofChain() : nullptr;
      if (chain) chain->SetEnable(m_type == DofChainActivate);
      break;
    }
    case MoveableCannotCollideWithMoveable:
    case MoveableCannotCollideWithStatic: {
      MoveableObject* object = first ? first->AsMoveableObject() : nullptr;
      StaticObject* other = nullptr;
      if (second)
        other = m_type == MoveableCannotCollideWithMoveable
                    ? static_cast<StaticObject*>(second->AsMoveableObject())
                    : second->AsStaticObject();
      if (object && other) object->AddObjectThatCannotCollideWith(other);
      break;
    }
    case DofSetParam_rangeMin:
    case DofSetParam_rangeMax:
    case DofSetParam_fResist:
    case DofSetParam_velocSpring: {
      ObjectDof* dof = first ? first->AsObjectDof() : nullptr;
      if (!dof) break;
      const double value = GetParam(0);
      // The dof's setters take pairs, so the partner value is read back and passed on unchanged.
      if (m_type == DofSetParam_rangeMin)
        dof->SetValidRange(value, dof->GetParam_rangeMax());
      else if (m_type == DofSetParam_rangeMax)
        dof->SetValidRange(dof->GetParam_rangeMin(), value);
      else if (m_type == DofSetParam_fResist)
        dof->SetResistance(value, dof->GetParam_velocMotor());
      else
        dof->SetResistance(dof->GetParam_fResist(), value);
      break;
    }
    default:
      break;
  }
}
