#pragma once
// One input event of an interface-use simulation: a mouse motion with the path the pointer
// follows and the optimal path it is judged against, a key press or release, or a text entry.
// The scenario reader creates the events and fills their paths, targets and user parameters;
// the rule results replay them step by step, and each step becomes real input through the
// current synthetic-input service (GUIInputService). In cascade mode (batch runs) the event
// produces no input and only advances its bookkeeping.
//
// The event holds its own copies of the paths; the rules it generated stay owned by their task
// and become its child nodes when the tree is rebuilt. Raises no numbered message.
#include <string>
#include <vector>

#include <opencv2/core/types.hpp>

#include "CopyPolicy.h"
#include "Foundation/KestrumNode.h"
#include "Human/Model/InterfaceUseParameters.h"

// A path of screen points, one point per replay step.
typedef std::vector<cv::Point> MousePath;

class GUIEvent : public KestrumNode {
 public:
  typedef int GUIEventType;
  enum : GUIEventType {
    ET_None = 0,
    ET_MouseMotion = 1,
    ET_KeyPress = 4,
    ET_KeyRelease = 5,
    ET_Text = 6
  };

  GUIEvent();
  GUIEvent(GUIEventType type, std::string id);
  ~GUIEvent() override = default;
  // Member-wise: a copy has its own paths and holds the same generated rules (which stay the
  // source's node children); it starts outside the node tree and frees nothing of them.
  VANTOR_DEFAULT_COPY_AND_MOVE(GUIEvent);

  // Moving flag false, step 0, button 0, key 0, position (0, 0).
  void Reset();

  // Synthetic input (none in cascade mode). Button flags: left down 2, up 4; right down 8, up
  // 16; middle down 32, up 64.
  void MouseButtonDown(int flags);
  void MouseButtonUp(int flags);
  // An absolute move to the pixel: the screen size is read at every call and the pixel scaled
  // to 0..65535 (0 for pixel 0, 65535 for the last pixel).
  void MoveMouse(int x, int y);
  void PressKey(int key);
  void ReleaseKey(int key);

  // One step along the mouse path: false (and not moving) once the path is used up; otherwise,
  // unless in cascade mode, the point is clamped to the screen (and stored clamped), becomes the
  // current position and the pointer moves there; then the step advances and the event moves.
  bool UpdateMouse();
  // The smallest distance of p from the first optimal-number-of-steps points of the optimal path
  // (the first point always counts); -1 without an optimal path. The first call after the
  // optimal path or its step count changed sorts those points; every call then looks only at
  // points no farther along their main axis than the nearest one found, so that measuring every
  // point of a path costs about as much as the paths are long.
  double getPathDeviation(const cv::Point& p) const;
  // The mouse-path point at index (number of steps) / 2; (0, 0) without a path.
  cv::Point getMidPoint() const;
  // Tremor filtering is not modelled: does nothing.
  void ApplyParkinsonsFilter() {}

  // Rules the scenario reader generated for this event (owned by their task).
  void AddGeneratedRule(KestrumNode* rule) { m_generatedRules.push_back(rule); }
  const std::vector<KestrumNode*>& GetGeneratedRules() const { return m_generatedRules; }

  void SetType(GUIEventType type, const std::string& /*text*/) { m_type = type; }
  GUIEventType GetType() const { return m_type; }
  void SetId(const std::string& id) { m_id = id; }
  const std::string& GetId() const { return m_id; }
  void SetKey(int key) { m_key = key; }
  int GetKey() const { return m_key; }
  void SetButton(int button) { m_button = button; }
  int GetButton() const { return m_button; }
  void SetMousePosition(int x, int y) {
    m_mousePos[0] = x;
    m_mousePos[1] = y;
  }
  const int* GetMousePosition() const { return m_mousePos; }
  int GetMouseX() const { return m_mousePos[0]; }
  int GetMouseY() const { return m_mousePos[1]; }
  void SetMousePath(const MousePath& path) { m_mousePath = path; }
  const MousePath& GetMousePath() const { return m_mousePath; }
  void SetOptimalMousePath(const MousePath& path) {
    m_optimalMousePath = path;
    m_deviationPointsStale = true;
  }
  const MousePath& GetOptimalMousePath() const { return m_optimalMousePath; }
  int GetMouseStepCurrent() const { return m_mouseStepCurrent; }
  void SetNumMouseSteps(int n) { m_numMouseSteps = n; }
  int GetNumMouseSteps() const { return m_numMouseSteps; }
  void SetOptimalNumMouseSteps(int n) {
    m_optimalNumMouseSteps = n;
    m_deviationPointsStale = true;
  }
  int GetOptimalNumMouseSteps() const { return m_optimalNumMouseSteps; }
  bool IsMouseMoving() const { return m_mouseMoving; }
  void SetAcceptableDistanceFromTarget(double d) { m_acceptableDistanceFromTarget = d; }
  double GetAcceptableDistanceFromTarget() const { return m_acceptableDistanceFromTarget; }
  // The user's parameters: transfer function (0..5) and Fitts' law (0, 1).
  void SetGUIParam_HTF(int i, double v) { m_userParams.SetGUIParam_HTF(i, v); }
  double GetGUIParam_HTF(int i) const { return m_userParams.GetGUIParam_HTF(i); }
  void SetGUIParam_FITTS(int i, double v) { m_userParams.SetGUIParam_FITTS(i, v); }
  double GetGUIParam_FITTS(int i) const { return m_userParams.GetGUIParam_FITTS(i); }
  void SetUserParameters(const InterfaceUseParameters& p) { m_userParams = p; }
  const InterfaceUseParameters& GetUserParameters() const { return m_userParams; }
  void SetTargetPos(int x, int y) {
    m_targetPos[0] = x;
    m_targetPos[1] = y;
  }
  const int* GetTargetPos() const { return m_targetPos; }
  void SetAcceptableTargetROI(const cv::Rect& roi) { m_acceptableTargetROI = roi; }
  const cv::Rect& GetAcceptableTargetROI() const { return m_acceptableTargetROI; }
  void setCascadeMode(bool on) { m_cascadeMode = on; }
  bool getCascadeMode() const { return m_cascadeMode; }

 protected:
  void connectPersonal() override;
  void validatePersonal(std::stringstream& /*errors*/, std::stringstream& /*warnings*/) override {}
  void informRemovalOf(KestrumNode*& /*removed*/) override {}

 private:
  void sendMouse(int dx, int dy, int flags);
  void sendKey(int key, int flags);
  // Fills the deviation points from the optimal path.
  void sortDeviationPoints() const;

  GUIEventType m_type = ET_None;
  std::string m_id;
  int m_key = 0;
  int m_button = 0;
  int m_mousePos[2] = {0, 0};
  MousePath m_mousePath;
  MousePath m_optimalMousePath;
  int m_mouseStepCurrent = 0;
  int m_numMouseSteps = 0;
  int m_optimalNumMouseSteps = 0;
  bool m_mouseMoving = false;
  double m_acceptableDistanceFromTarget = 1.0;
  InterfaceUseParameters m_userParams;
  int m_targetPos[2] = {0, 0};
  cv::Rect m_acceptableTargetROI;
  bool m_cascadeMode = false;
  std::vector<KestrumNode*> m_generatedRules;
  // The points getPathDeviation measures against, each once, sorted along the axis (x, or y when
  // byY) on which they spread farther; remade on first use after a change of the optimal path.
  mutable MousePath m_deviationPoints;
  mutable bool m_deviationPointsByY = false;
  mutable bool m_deviationPointsStale = true;
};
