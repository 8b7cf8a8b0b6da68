#pragma once
// One test of an interface-use rule. The type fixes how many model nodes (elements) and numbers
// (parameters) the condition holds; both arrays are allocated at construction, nulls and zeros.
// The elements are not owned: mouse-motion events, tasks and rules are nodes of the simulation
// tree and are deleted by its deferred deletion, once. Each non-null element becomes a
// dependency parent of the condition when the tree is rebuilt.
//
// Numbered messages: fatal "1362" (SetElement with a null node).
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "CopyPolicy.h"
#include "Foundation/KestrumNode.h"

class GUITaskRuleCondition : public KestrumNode {
 public:
  enum Type : std::int32_t {
    TaskJustStarted = 0,
    TaskNotStarted = 1,
    TimeSinceRuleStarted_GreaterThan = 2,
    TimeSinceTaskStarted_GreaterThan = 3,
    TimesRuleHasBeenCalled = 4,
    TimesRuleHasBeenCalled_GreaterThan = 5,
    TimesTaskHasBeenCalled_GreaterThan = 6,
    RuleStateIs = 7,
    OnLoadScenario = 8,
    L0_PassAsTrue = 9,
    Type_GUI_MouseButtonPressed = 10,
    Type_GUI_MouseButtonReleased = 11,
    Type_GUI_KeyboardKeyPressed = 12,
    Type_GUI_KeyboardKeyReleased = 13,
    Type_GUI_Distance_MouseToPositionX_GreaterThan = 14,
    Type_GUI_Distance_MouseToPositionY_GreaterThan = 15,
    Type_GUI_Distance_MouseToPositionX_LessThan = 16,
    Type_GUI_Distance_MouseToPositionY_LessThan = 17,
    Type_GUI_MouseNotMoving = 18,
    NumTypes = 19
  };
  // The type texts, indexed by Type.
  static const std::string s_vTypeToStr[NumTypes];

  // No rule yet: index -1 and the name "?_" + the type's text.
  explicit GUITaskRuleCondition(const Type& type);
  // A copy would hold the elements without being their dependant: their removal would not reach it.
  VANTOR_NO_COPY_NO_MOVE(GUITaskRuleCondition);
  ~GUITaskRuleCondition() override = default;

  const Type& GetType() const { return m_type; }
  unsigned GetIdx() const { return m_idx; }
  // Sets the position in the rule and renames.
  void SetIdx(const unsigned& idx);
  const std::string& GetName() const { return m_name; }
  void SetName(const std::string& name) { m_name = name; }
  // Index below the element count of the type; a null node is fatal "1362".
  void SetElement(unsigned i, KestrumNode* node);
  KestrumNode* GetElement(unsigned i) const { return m_elements[i]; }
  void SetParam(unsigned i, double value) { m_params[i] = value; }
  double GetParam(unsigned i) const { return m_params[i]; }

  // Whether the test holds now; an unknown type never holds.
  virtual bool IsConditionVerified();
  // Interface-use scenarios are only read: writes nothing.
  virtual void SaveToXml(std::ofstream& /*out*/, unsigned /*tabs*/) {}
  // The element and parameter counts of a type; 0 and 0 for an unknown one.
  virtual void getArraySizes(unsigned& elements, unsigned& params);
  // Name := the index in decimal ("?" while unset), "_" and the type's text.
  virtual void updateName();

 protected:
  void connectPersonal() override;
  void validatePersonal(std::stringstream& /*errors*/, std::stringstream& /*warnings*/) override {}
  void informRemovalOf(KestrumNode*& /*removed*/) override {}

 private:
  Type m_type;
  std::vector<KestrumNode*> m_elements;
  std::vector<double> m_params;
  unsigned m_idx;
  std::string m_name;
};
