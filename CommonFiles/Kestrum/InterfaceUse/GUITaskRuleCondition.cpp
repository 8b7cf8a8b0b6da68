/*
 * Evaluates one test of an interface-use rule against the current state of a task, a rule, an
 * input event or the pointer. The type drives everything: the constructor asks getArraySizes() how
 * many node and number slots it needs, the setters fill them, and IsConditionVerified() reads them
 * by fixed position. Evaluation writes no member, so the same condition can be asked again at
 * every step. A new type needs an enum value, its text at the same position, its slot counts and a
 * case in the evaluation.
 */
#include "InterfaceUse/GUITaskRuleCondition.h"

#include <cmath>

#include "Foundation/KestrumObject.h"
#include "InterfaceUse/GUIEvent.h"
#include "InterfaceUse/GUIInputService.h"
#include "InterfaceUse/GUITask.h"
#include "InterfaceUse/GUITaskRule.h"
#include "Scene/SceneModelRuleEntry.h"

const std::string GUITaskRuleCondition::s_vTypeToStr[NumTypes] = {
    "TaskJustStarted",
    "TaskNotStarted",
    "TimeSinceRuleStarted_GreaterThan",
    "TimeSinceTaskStarted_GreaterThan",
    "TimesRuleHasBeenCalled",
    "TimesRuleHasBeenCalled_GreaterThan",
    "TimesTaskHasBeenCalled_GreaterThan",
    "RuleStateIs",
    "OnLoadScenario",
    "L0_PassAsTrue",
    "Type_GUI_MouseButtonPressed",
    "Type_GUI_MouseButtonReleased",
    "Type_GUI_KeyboardKeyPressed",
    "Type_GUI_KeyboardKeyReleased",
    "Type_GUI_Distance_MouseToPositionX_GreaterThan",
    "Type_GUI_Distance_MouseToPositionY_GreaterThan",
    "Type_GUI_Distance_MouseToPositionX_LessThan",
    "Type_GUI_Distance_MouseToPositionY_LessThan",
    "Type_GUI_MouseNotMoving"};

// The virtual calls in here run this class's own versions even when a derived object is being
// built. The slots are sized only here, so the type has to be final at this point.
GUITaskRuleCondition::GUITaskRuleCondition(const Type& type)
    : KestrumNode(CT_GUITaskRuleCondition), m_type(type), m_idx(static_cast<unsigned>(-1)) {
  unsigned elements = 0, params = 0;
  getArraySizes(elements, params);
  m_elements.assign(elements, nullptr);
  m_params.assign(params, 0.0);
  updateName();
}

void GUITaskRuleCondition::getArraySizes(unsigned& elements, unsigned& params) {
  elements = 0;
  params = 0;
  switch (m_type) {
    case TaskJustStarted:
    case TaskNotStarted:
    case Type_GUI_MouseNotMoving:
      elements = 1;
      break;
    case TimeSinceRuleStarted_GreaterThan:
    case TimeSinceTaskStarted_GreaterThan:
    case TimesRuleHasBeenCalled:
    case TimesRuleHasBeenCalled_GreaterThan:
    case TimesTaskHasBeenCalled_GreaterThan:
    case RuleStateIs:
      elements = 1;
      params = 1;
      break;
    // Slot 0 holds the event type to match and slot 1 the button or key.
    case Type_GUI_MouseButtonPressed:
    case Type_GUI_MouseButtonReleased:
    case Type_GUI_KeyboardKeyPressed:
    case Type_GUI_KeyboardKeyReleased:
      elements = 1;
      params = 2;
      break;
    // No node is needed, as the pointer is read from the input service. Slot 0 is the distance
    // limit and slot 1 the coordinate it is measured from.
    case Type_GUI_Distance_MouseToPositionX_GreaterThan:
    case Type_GUI_Distance_MouseToPositionY_GreaterThan:
    case Type_GUI_Distance_MouseToPositionX_LessThan:
    case Type_GUI_Distance_MouseToPositionY_LessThan:
      params = 2;
      break;
    default:
      break;
  }
}

void GUITaskRuleCondition::SetIdx(const unsigned& idx) {
  m_idx = idx;
  updateName();
}

void GUITaskRuleCondition::updateName() {
  // The range check keeps a type outside the enum from indexing past the text table; such a
  // condition is named with an empty type text.
  const bool known = m_type >= 0 && m_type < NumTypes;
  m_name = SceneModelRuleEntry::EntryName(m_idx, known ? s_vTypeToStr[m_type] : std::string());
}

void GUITaskRuleCondition::SetElement(unsigned i, KestrumNode* node) {
  if (!node) KestrumObject::SimLogError("1362");
  m_elements[i] = node;
}

namespace {

int truncParam(double p) { return static_cast<int>(p); }

// The real pointer position as single-precision numbers.
void cursorAsFloats(float& x, float& y) {
  int cx = 0, cy = 0;
  GUIInputService::Current().GetCursorPos(cx, cy);
  x = static_cast<float>(cx);
  y = static_cast<float>(cy);
}

}  // namespace

// The single element is viewed as a task, a rule and an event, and each case uses the view it
// needs. An unset element, or a view that comes back null, makes the test false instead of
// stopping the run.
bool GUITaskRuleCondition::IsConditionVerified() {
  KestrumNode* element = m_elements.empty() ? nullptr : m_elements[0];
  GUITask* task = element ? element->AsGUITask() : nullptr;
  GUITaskRule* rule = element ? element->AsGUITaskRule() : nullptr;
  GUIEvent* event = element ? element->AsGUIEvent() : nullptr;
  const double now = KestrumObject::GetGlobalTime();
  float cx = 0.0f, cy = 0.0f;
  switch (m_type) {
    case TaskJustStarted:
      // Holds during the whole first run of the task, not just its first step, because the call
      // count stays 1 until the task is started again.
      return task && task->GetCurrentState() == GUITask::Running && task->GetNumTimesCalled() == 1;
    case TaskNotStarted:
      return task && task->GetCurrentState() == GUITask::NotStarted;
    case TimeSinceRuleStarted_GreaterThan:
      // Outside Running the elapsed time counts as 0, so an old start time cannot satisfy the
      // test. With a limit of 2.0 and a start at 10.0, the test fails at 12.0 and holds at 12.5.
      return rule && (rule->GetCurrentState() == GUITaskRule::Running ? now - rule->GetStartTime()
                                                                      : 0.0) > m_params[0];
    case TimeSinceTaskStarted_GreaterThan:
      return task && (task->GetCurrentState() == GUITask::Running ? now - task->GetStartTime()
                                                                  : 0.0) > m_params[0];
    case TimesRuleHasBeenCalled:
      // The parameter is cut to a whole number first, so 3.9 is compared as 3.
      return rule && rule->GetNumTimesCalled() == static_cast<unsigned>(truncParam(m_params[0]));
    case TimesRuleHasBeenCalled_GreaterThan:
      return rule && rule->GetNumTimesCalled() > static_cast<unsigned>(truncParam(m_params[0]));
    case TimesTaskHasBeenCalled_GreaterThan:
      return task && task->GetNumTimesCalled() > static_cast<unsigned>(truncParam(m_params[0]));
    case RuleStateIs:
      return rule && rule->GetCurrentState() == truncParam(m_params[0]);
    case OnLoadScenario:
      // Never true in the step-by-step check, so a rule with this condition is not applied that
      // way; GUITaskRule::ApplyResults_OnLoadScenario() handles it.
      return false;
    case L0_PassAsTrue:
      return KestrumObject::GetSimulationLevel() == 0;
    case Type_GUI_MouseButtonPressed:
    case Type_GUI_MouseButtonReleased:
      // Pressed and released share this test, and parameter 0 alone tells them apart. The
      // parameters are not truncated here, so a fractional value matches no event.
      return event && static_cast<double>(event->GetType()) == m_params[0] &&
             static_cast<double>(event->GetButton()) == m_params[1];
    case Type_GUI_KeyboardKeyPressed:
    case Type_GUI_KeyboardKeyReleased:
      return event && static_cast<double>(event->GetType()) == m_params[0] &&
             static_cast<double>(event->GetKey()) == m_params[1];
    case Type_GUI_Distance_MouseToPositionX_GreaterThan:
      cursorAsFloats(cx, cy);
      // Only one axis counts, and the limit itself is included here and in the LessThan cases.
      // With position 500, limit 20 and the pointer at 480, both the GreaterThan and the LessThan
      // test hold.
      return std::fabs(m_params[1] - static_cast<double>(cx)) >= m_params[0];
    case Type_GUI_Distance_MouseToPositionY_GreaterThan:
      cursorAsFloats(cx, cy);
      return std::fabs(m_params[1] - static_cast<double>(cy)) >= m_params[0];
    case Type_GUI_Distance_MouseToPositionX_LessThan:
      cursorAsFloats(cx, cy);
      return std::fabs(m_params[1] - static_cast<double>(cx)) <= m_params[0];
    case Type_GUI_Distance_MouseToPositionY_LessThan:
      cursorAsFloats(cx, cy);
      return std::fabs(m_params[1] - static_cast<double>(cy)) <= m_params[0];
    case Type_GUI_MouseNotMoving:
      // Without an event the answer is false, so a missing event does not pass for a resting
      // mouse.
      return event && !event->IsMouseMoving();
    default:
      return false;
  }
}

void GUITaskRuleCondition::connectPersonal() {
  SetNodeName(m_name);
  KestrumObject::SimLog("connectPersonal GUITaskRuleCondition\n");
  // The check for an existing parent lets this run again on a tree rebuild without linking the
  // same element twice.
  for (KestrumNode* element : m_elements)
    if (element && !HasDependencyParent(element)) AddDependencyParent(element);
}
