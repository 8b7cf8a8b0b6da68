#pragma once
// What an interface-use rule does when its conditions hold: a message, a task or rule state, or
// the virtual user's hands: moving the pointer to a point or along a generated path, pressing and
// releasing buttons and keys, typing a text. Each action judges whether the user reached the
// event's acceptable region, sets the rule or task to success, failure or retry (5), and records
// what happened as log records of the current simulation. In immersive mode a real person works
// the interface: the results then follow the real pointer and judge the person's clicks and keys.
//
// The elements are not owned (events, tasks and rules are nodes of the simulation tree); the
// result knows its rule once the rule adds it, and the task through the rule.
//
// Numbered messages: fatal "1361" (SetElement with a null node), "1444" (SetMessage on a result
// that does not display messages).
#include <cstdint>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <opencv2/core/types.hpp>

#include "CopyPolicy.h"
#include "Foundation/KestrumNode.h"
#include "Simulation/SimulationAction.h"

class GUIEvent;
class GUITask;
class GUITaskRule;

class GUITaskRuleResult : public KestrumNode {
 public:
  enum Type : std::int32_t {
    DisplayMessage = 0,
    SetTaskState = 1,
    SetRuleState = 2,
    GUI_MoveMouseToPosition = 3,
    GUI_MoveMouseToPath = 4,
    GUI_PressMouseButton = 5,
    GUI_ReleaseMouseButton = 6,
    GUI_PressKeyboardKey = 7,
    GUI_ReleaseKeyboardKey = 8,
    GUI_WaitToPressKeyboardKey = 9,
    GUI_WaitToReleaseKeyboardKey = 10,
    GUI_EnterText = 11,
    NumTypes = 12
  };
  static const std::string s_vTypeToStr[NumTypes];
  // The outcome of the latest action.
  enum Outcome { O_Open = 0, O_Reached = 1, O_Failed = 2 };

  explicit GUITaskRuleResult(const Type& type);
  // A copy would hold the elements without being their dependant: their removal would not reach it.
  VANTOR_NO_COPY_NO_MOVE(GUITaskRuleResult);
  ~GUITaskRuleResult() override = default;

  const Type& GetType() const { return m_type; }
  unsigned GetIdx() const { return m_idx; }
  void SetIdx(const unsigned& idx);
  const std::string& GetName() const { return m_name; }
  void SetElement(unsigned i, KestrumNode* node);
  KestrumNode* GetElement(unsigned i) const { return m_elements[i]; }
  void SetParam(unsigned i, double value) { m_params[i] = value; }
  double GetParam(unsigned i) const { return m_params[i]; }
  void SetMessage(const std::string& message);
  const std::string& GetResultMessage() const { return m_message; }
  // The rule that holds the result (set by GUITaskRule::AddResult).
  void SetRule(GUITaskRule* rule) { m_rule = rule; }
  GUITaskRule* GetRule() const { return m_rule; }
  // Element 0 as an event; null otherwise.
  GUIEvent* GetEvent() const;

  void setLatestEvent(int event) { m_latestEvent = event; }
  void setLatestKeyPress(int key) { m_latestKeys.assign(1, key); }
  void setLatestKeyPress(const std::vector<int>& keys) { m_latestKeys = keys; }
  void setImmersive(bool on) { m_immersive = on; }
  bool getImmersive() const { return m_immersive; }
  void setMousePreviousPosition(const cv::Point& p) { m_previousMouse = p; }
  const cv::Point& getMousePreviousPosition() const { return m_previousMouse; }
  void setHardFail(bool on) { m_hardFail = on; }
  void setCascadeMode(bool on) { m_cascade = on; }
  bool getCascadeMode() const { return m_cascade; }
  void setScreenDiagonal(float inches) { m_screenDiagonal = inches; }
  void SetTextEntry(const std::string& text) { m_textEntry = text; }
  const std::string& GetTextEntry() const { return m_textEntry; }
  void resetTextBuffer() {
    m_typed.clear();
    m_editCursor = 0;
  }
  const std::string& GetTypedBuffer() const { return m_typed; }
  int GetEditCursor() const { return m_editCursor; }
  int GetOutcome() const { return m_outcome; }
  bool hasCausedFail() const { return m_outcome == O_Failed; }

  bool IsATaskSuccessStateResult() const;
  bool IsATaskFailureStateResult() const;

  // A fresh path for the event from the start (the given point in cascade mode or with useStart,
  // else the real pointer) to its target, timed by Fitts' law with the user's parameters.
  void reCalculateMousePath(const cv::Point& start, bool useStart);

  // Performs the action of the type; logs one "action" line.
  virtual void Act();
  virtual void SaveToXml(std::ofstream& /*out*/, unsigned /*indent*/) {}

 protected:
  void connectPersonal() override;
  void validatePersonal(std::stringstream& /*errors*/, std::stringstream& /*warnings*/) override {}
  void informRemovalOf(KestrumNode*& /*removed*/) override {}

 private:
  GUITask* task() const;
  void setRuleState(int state);
  void setTaskState(int state);
  void stamp();
  std::int64_t stampMs() const { return m_lastStampNs / 1000000; }
  void record(int kind, int x, int y, bool valid, int button, double distance, int key = 0);
  cv::Point pointerForButton() const;
  bool inside(const cv::Point& p) const;
  // A miss of a press: with hard fail the task's duration becomes 0 and the task fails, else the
  // rule asks for a retry.
  void failOrRetry();
  // A miss that times the task: with hard fail its actual duration becomes its running time and
  // it fails, else the rule asks for a retry (and the task is marked soft-failed when asked).
  void missTimed(bool markSoftFail);

  void moveAlongPath(std::ostringstream& text);
  void followRealPointer();
  void pressButton(std::ostringstream& text);
  void releaseButton(std::ostringstream& text);
  void pressKey(std::ostringstream& text);
  void enterText();
  void enterTextImmersive();
  // The typed buffer under the latest keys: an editing key edits it at the edit cursor (true),
  // any other key's character is inserted there.
  bool editTypedBuffer();
  void insertTypedCharacter();
  void roughenPath(GUIEvent& event);

  Type m_type;
  std::vector<KestrumNode*> m_elements;
  std::vector<double> m_params;
  std::string m_message = "ERROR";
  int m_latestEvent = 0;
  std::vector<int> m_latestKeys;
  unsigned m_idx;
  std::string m_name;
  float m_screenDiagonal = 0.0f;
  bool m_immersive = false;
  cv::Point m_previousMouse;
  std::int64_t m_lastStampNs = 0;
  int m_outcome = O_Open;
  std::string m_textEntry;
  std::string m_typed;
  int m_editOperation = -1;
  int m_editCursor = 0;
  bool m_hardFail = false;
  bool m_cascade = false;
  GUITaskRule* m_rule = nullptr;
};
