#include "InterfaceUse/GUIEvent.h"

#include <algorithm>
#include <cmath>
#include <limits>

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

void GUIEvent::sortDeviationPoints() const {
  const int n =
      std::max(1, std::min(m_optimalNumMouseSteps, static_cast<int>(m_optimalMousePath.size())));
  m_deviationPoints.assign(m_optimalMousePath.begin(), m_optimalMousePath.begin() + n);
  // A slow movement stays on a pixel for many steps: the repeats go first, cheaply.
  m_deviationPoints.erase(std::unique(m_deviationPoints.begin(), m_deviationPoints.end()),
                          m_deviationPoints.end());
  auto xs = std::minmax_element(m_deviationPoints.begin(), m_deviationPoints.end(),
                                [](const cv::Point& a, const cv::Point& b) { return a.x < b.x; });
  auto ys = std::minmax_element(m_deviationPoints.begin(), m_deviationPoints.end(),
                                [](const cv::Point& a, const cv::Point& b) { return a.y < b.y; });
  const long long width = 0LL + xs.second->x - xs.first->x;
  const long long height = 0LL + ys.second->y - ys.first->y;
  const bool byY = height > width;
  std::sort(m_deviationPoints.begin(), m_deviationPoints.end(),
            [byY](const cv::Point& a, const cv::Point& b) {
              return byY ? (a.y < b.y || (a.y == b.y && a.x < b.x))
                         : (a.x < b.x || (a.x == b.x && a.y < b.y));
            });
  m_deviationPoints.erase(std::unique(m_deviationPoints.begin(), m_deviationPoints.end()),
                          m_deviationPoints.end());
  m_deviationPointsByY = byY;
  m_deviationPointsStale = false;
}

double GUIEvent::getPathDeviation(const cv::Point& p) const {
  if (m_optimalMousePath.empty()) return -1.0;
  if (m_deviationPointsStale) sortDeviationPoints();
  const bool byY = m_deviationPointsByY;
  auto along = [byY](const cv::Point& q) { return byY ? q.y : q.x; };
  const double point[2] = {static_cast<double>(p.x), static_cast<double>(p.y)};
  // Squared distances as the distance itself computes them, so that the nearest point found is
  // the one whose distance is the smallest. A point whose square along the main axis alone
  // reaches the best square cannot be nearer, nor can any point beyond it on that side.
  double best = std::numeric_limits<double>::infinity();
  const cv::Point* nearest = nullptr;
  auto nearer = [&](const cv::Point& q) {
    const double a = static_cast<double>(along(q)) - along(p);
    if (a * a >= best) return false;
    const double dx = point[0] - q.x, dy = point[1] - q.y;
    const double squared = dx * dx + dy * dy;
    if (squared < best) {
      best = squared;
      nearest = &q;
    }
    return true;
  };
  const auto begin = m_deviationPoints.begin(), end = m_deviationPoints.end();
  const auto split = std::lower_bound(begin, end, along(p),
                                      [&along](const cv::Point& q, int v) { return along(q) < v; });
  for (auto it = split; it != end && nearer(*it); ++it) {
  }
  for (auto it = split; it != begin && nearer(*(it - 1)); --it) {
  }
  const double q[2] = {static_cast<double>(nearest->x), static_cast<double>(nearest->y)};
  return SimMath::GetDistance2D(point, q);
}

cv::Point GUIEvent::getMidPoint() const {
  const int mid = m_numMouseSteps / 2;
  if (mid < 0 || mid >= static_cast<int>(m_mousePath.size())) return cv::Point(0, 0);
  return m_mousePath[mid];
}
