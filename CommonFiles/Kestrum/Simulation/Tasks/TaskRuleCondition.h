#pragma once
// One test of a task rule. The type fixes which model objects the condition tests (its elements)
// and which thresholds it holds (its parameters), both in the model's units: seconds, metres,
// radians for pose differences and rotational dofs, a count plus 0.1 and a state plus 0.5 (the
// reader adds these so that truncation gives the number that was read). The elements are not
// owned; each becomes a dependency parent of the condition, so removing one removes the condition
// and its rule drops it.
//
// Numbered messages: fatal "0362" (SetElement with a null element).
#include <cstdint>
#include <fstream>
#include <string>

#include "Scene/SceneModelRuleEntry.h"

class TaskRuleCondition : public SceneModelRuleEntry {
 public:
  enum Type : std::int32_t {
    TaskJustStarted = 0,
    TaskNotStarted = 1,
    TimeSinceRuleStarted_GreaterThan = 2,
    TimeSinceTaskStarted_GreaterThan = 3,
    TimesRuleHasBeenCalled = 4,
    TimesRuleHasBeenCalled_GreaterThan = 5,
    TimesTaskHasBeenCalled_GreaterThan = 6,
    DistanceAverage_EndEffectorsFromPoiSet_GreaterThan = 7,
    DistanceAverage_EndEffectorsFromPoiSet_LessThan = 8,
    RuleStateIs = 9,
    DistanceAll_CurrentAnglesToSpecificPose_LessThan = 10,
    DistanceAll_CurrentAnglesToSpecificPose_GreaterThan = 11,
    OnLoadScenario = 12,
    DofValue_GreaterThan = 13,
    DofValue_LessThan = 14,
    HumanoidIsFree = 15,
    L0_PassAsTrue = 16,
    L0_ComparePoseValid = 17,
    L0_ComparePoseInvalid = 18,
    HumanoidNotAbleToSee = 19,
    // The moveable (element 0) is linked to a bone of the simulation's human.
    HumanoidHoldsMoveable = 20,
    NumTypes = 21
  };
  // The texts stored in scenario files, indexed by Type.
  static const std::string s_vTypeToStr[NumTypes];
  // The type of the equal text; NumTypes for any other text.
  static Type ConvertStrToType(const std::string& text);

  // No rule yet ("?_" + the type's text), elements null, parameters 0.
  explicit TaskRuleCondition(const Type& type);
  // A copy would hold the elements without being their dependant: their removal would not reach it.
  VANTOR_NO_COPY_NO_MOVE(TaskRuleCondition);

  const Type& GetType() const { return m_type; }
  // A null element is the fatal error "0362".
  void SetElement(unsigned i, KestrumNode* element);
  // Parameter i, to read or to write (a slot beyond the type's count reads 0 and keeps nothing).
  double& GetParam(const unsigned& i) { return paramAt(i); }

  // Whether the test holds now. The elements the type uses must be set and of the type's
  // classes, but for the freedom test, which without a human of its own tests the current
  // simulation's (false without one); the pose, distance and sight types need a current
  // simulation with a human.
  bool IsConditionVerified();
  // One self-closing condition element at the given indentation, in the units the scenario
  // reader reads (degrees, state texts, whole counts).
  void SaveToXml(std::ofstream& out, unsigned tabs);

 protected:
  std::string typeText() const override;

 private:
  // The numbers of elements and parameters the condition's type holds.
  virtual void getArraySizes(unsigned& elements, unsigned& params);
  bool poseDifferenceWithin(bool lessThan);
  bool poseValidity(bool valid);
  // The task manager's feedback := the message of a pose that the human cannot take.
  static void reportInvalidPose(const std::string& message);

  Type m_type;
};
