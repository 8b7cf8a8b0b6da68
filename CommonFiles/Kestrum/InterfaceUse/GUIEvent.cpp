#include "InterfaceUse/GUIEvent.h"

#include <algorithm>
#include <cmath>

#include "Foundation/SimMath.h"
#include "InterfaceUse/GUIInputService.h"

GUIEvent::GUIEvent() : KestrumNode(CT_GUIEvent) {
  // Fitts' law defaults to A = B = 1 for an event made without a type.
  m_userParams.SetGUIParam_FITTS(InterfaceUseParameters::FITTS_A, 1.0);
  m_userParams.SetGUIParam_FITTS(InterfaceUseParameters::FITTS_B, 1.0);
}

GUIEvent::GUIEvent(GUIEventType type, std::string id)
    : KestrumNode(CT_GUIEvent), m_type(type), m_id(std::move(id)) {}

void GUIEvent::connectPersonal() {
  for (KestrumNode* rule : m_generatedRules) rule->SetNodeParent(this);
}

void GUIEvent::Reset() {
  m_mouseMoving = false;
  m_mouseStepCurrent = 0;
  m_button = 0;
  m_key = 0;
  SetMousePosition(0, 0);
}

void GUIEvent::sendMouse(int dx, int dy, int flags) {
  GUIInputRecord record;
  record.kind = GUIInputRecord::K_Mouse;
  record.dx = dx;
  record.dy = dy;
  record.flags = flags;
  GUIInputService::Current().SendInput(record);
}

void GUIEvent::sendKey(int key, int flags) {
  GUIInputRecord record;
  record.kind = GUIInputRecord::K_Keyboard;
  record.virtualKey = key;
  record.flags = flags;
  GUIInputService::Current().SendInput(record);
}

void GUIEvent::MouseButtonDown(int flags) {
  if (!m_cascadeMode) sendMouse(0, 0, flags);
}

void GUIEvent::MouseButtonUp(int flags) {
  if (!m_cascadeMode) sendMouse(0, 0, flags);
}

void GUIEvent::MoveMouse(int x, int y) {
  if (m_cascadeMode) return;
  int width = 0;
  int height = 0;
  GUIInputService::Current().GetScreenSize(width, height);
  // 65535 / (size - 1) per pixel, truncated toward zero: pixel 0 is 0, the last pixel 65535.
  const int dx = static_cast<int>(65535.0 / (width - 1) * x);
  const int dy = static_cast<int>(65535.0 / (height - 1) * y);
  sendMouse(dx, dy, GUIInputRecord::kMove | GUIInputRecord::kAbsolute);
}

void GUIEvent::PressKey(int key) {
  if (!m_cascadeMode) sendKey(key, 0);
}

void GUIEvent::ReleaseKey(int key) {
  if (!m_cascadeMode) sendKey(key, GUIInputRecord::kKeyUp);
}

bool GUIEvent::UpdateMouse() {
  // A step count beyond the stored path ends the path where the points end.
  const int steps = std::min(m_numMouseSteps, static_cast<int>(m_mousePath.size()));
  if (m_mouseStepCurrent >= steps) {
    m_mouseMoving = false;
    return false;
  }
  if (!m_cascadeMode) {
    int width = 0;
    int height = 0;
    GUIInputService::Current().GetScreenSize(width, height);
    cv::Point& p = m_mousePath[m_mouseStepCurrent];
    p.x = std::max(0, std::min(p.x, width - 1));
    p.y = std::max(0, std::min(p.y, height - 1));
    SetMousePosition(p.x, p.y);
    MoveMouse(p.x, p.y);
  }
  ++m_mouseStepCurrent;
  m_mouseMoving = true;
  return true;
}

double GUIEvent::getPathDeviation(const cv::Point& p) const {
  if (m_optimalMousePath.empty()) return -1.0;
  const int n =
      std::max(1, std::min(m_optimalNumMouseSteps, static_cast<int>(m_optimalMousePath.size())));
  const double point[2] = {static_cast<double>(p.x), static_cast<double>(p.y)};
  double best = 0.0;
  for (int i = 0; i < n; ++i) {
    const double q[2] = {static_cast<double>(m_optimalMousePath[i].x),
                         static_cast<double>(m_optimalMousePath[i].y)};
    const double d = SimMath::GetDistance2D(point, q);
    if (i == 0 || d < best) best = d;
  }
  return best;
}

cv::Point GUIEvent::getMidPoint() const {
  const int mid = m_numMouseSteps / 2;
  if (mid < 0 || mid >= static_cast<int>(m_mousePath.size())) return cv::Point(0, 0);
  return m_mousePath[mid];
}
