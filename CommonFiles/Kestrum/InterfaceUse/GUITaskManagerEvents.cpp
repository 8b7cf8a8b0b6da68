// The interface-use scenario reader's translation of one recorded event into the two rules that
// replay it: the first moves the pointer (or waits for a key), the second presses, releases or
// types, and registers the cognitive models of what the user locates and reads.
#include <algorithm>
#include <cmath>
#include <sstream>
#include <utility>

#include <xercesc/dom/DOMElement.hpp>

#include "Foundation/KestrumObject.h"
#include "Foundation/SimMath.h"
#include "Foundation/SimMathSeries.h"
#include "Foundation/SimXml.h"
#include "Human/Cognition/CognitiveACTR.h"
#include "Human/Model/HumanModel.h"
#include "InterfaceUse/GUIEvent.h"
#include "InterfaceUse/GUITask.h"
#include "InterfaceUse/GUITaskManager.h"
#include "InterfaceUse/GUITaskRule.h"
#include "InterfaceUse/GUITaskRuleCondition.h"
#include "InterfaceUse/GUITaskRuleResult.h"
#include "InterfaceUse/MousePathGenerator.h"

namespace {

// A movement takes at least the recorded pause, however long the user paused; only a pause of
// more than a day, which no recording of one user's work holds, is taken as a broken time stamp
// and replayed as a day's movement. A path holds one point per step (3,456,000 for a day at
// 0.025 s), so a file's time stamps must not decide how much memory it takes.
constexpr double kLongestReplayedMovement = 24.0 * 3600.0;

// The recorded attributes of an event element.
struct RecordedEvent {
  std::string id, type, description;
  int time = 0, x = 0, y = 0, key = 0, x1 = 0, x2 = 0, y1 = 0, y2 = 0, fail = 0, text = 0;
};

// Reads the pixels of a position or corner; refuses values beyond any screen.
using PixelReader = int (*)(const std::string& text, const char* attribute, const char* element);

RecordedEvent readRecordedEvent(xercesc::DOMElement* element, PixelReader pixels) {
  auto text = [element](const char* name) { return SimXml::GetElementAttribute(element, name); };
  static const std::pair<const char*, int RecordedEvent::*> kNumbers[] = {
      {"time", &RecordedEvent::time},
      {"key", &RecordedEvent::key},
      {"fail", &RecordedEvent::fail},
      {"text", &RecordedEvent::text}};
  static const std::pair<const char*, int RecordedEvent::*> kPixels[] = {
      {"x", &RecordedEvent::x},   {"y", &RecordedEvent::y},   {"x1", &RecordedEvent::x1},
      {"x2", &RecordedEvent::x2}, {"y1", &RecordedEvent::y1}, {"y2", &RecordedEvent::y2}};
  RecordedEvent e;
  e.id = text("id");
  e.type = text("type");
  e.description = text("description");
  for (const auto& number : kNumbers)
    e.*(number.second) = SimXml::ParseIntParameter(text(number.first));
  for (const auto& pixel : kPixels)
    e.*(pixel.second) = pixels(text(pixel.first), pixel.first, "event");
  return e;
}

// Corners are bounded by what a screen can have, so their differences fit an int; computed wide
// all the same.
int span(int from, int to) { return static_cast<int>(static_cast<long long>(to) - from); }

// The recorded target's rectangle.
cv::Rect recordedTarget(const RecordedEvent& e) {
  return cv::Rect(e.x1, e.y1, std::abs(span(e.x1, e.x2)), std::abs(span(e.y1, e.y2)));
}

// The smaller of the target's width and height as recorded (negative for reversed corners).
int recordedSmallerSide(const RecordedEvent& e) {
  return std::min(span(e.x1, e.x2), span(e.y1, e.y2));
}

// The width of the target along the line from s to its centre c: top and bottom edges, else left
// and right; else the left edge with the corner (x2, y1), whatever that gives.
double targetWidth(const RecordedEvent& e, const double s[2], const double c[2]) {
  const double tl[2] = {double(e.x1), double(e.y1)}, tr[2] = {double(e.x2), double(e.y1)};
  const double bl[2] = {double(e.x1), double(e.y2)}, br[2] = {double(e.x2), double(e.y2)};
  double p1[2] = {0.0, 0.0}, p2[2] = {0.0, 0.0};
  auto both = [&](const double* a1, const double* a2, const double* b1, const double* b2) {
    return SimMath::GetLineSegmentsIntersection(a1, a2, s, c, p1) == 1 &&
           SimMath::GetLineSegmentsIntersection(b1, b2, s, c, p2) == 1;
  };
  if (!both(tl, tr, bl, br) && !both(tl, bl, tr, br)) {
    SimMath::GetLineSegmentsIntersection(tl, bl, s, c, p1);
    SimMath::GetLineSegmentsIntersection(c, tr, s, c, p2);
  }
  return SimMath::GetDistance2D(p1, p2);
}

// The n points of the segment from s to c at the fractions 1/n .. 1, truncated: the interpolation
// of SimMath::GetIntermediatePoints_Interpolation, computed alike, without a block of memory for
// each of a long movement's points.
MousePath straightPath(const double s[2], const double c[2], unsigned n) {
  MousePath path;
  path.reserve(n);
  for (unsigned i = 0; i < n; ++i) {
    const double t = static_cast<double>(i + 1) / n;
    path.emplace_back(static_cast<int>(t * c[0] + (1.0 - t) * s[0]),
                      static_cast<int>(t * c[1] + (1.0 - t) * s[1]));
  }
  return path;
}

}  // namespace

bool GUITaskManager::parseEventElement(xercesc::DOMElement* element, GUITaskRule* taskRule) {
  const RecordedEvent e = readRecordedEvent(element, &GUITaskManager::readPixels);
  const bool keyDown = e.type == "KeyDown";
  const bool keyUp = e.type == "KeyUp";
  // The key press that ends a typed text.
  const bool textEnd = keyDown && e.text == 2;
  const bool hardFail = e.fail != 0;
  GUITask* task = m_readTask;
  std::ostringstream log;
  double movementTime = 0.0;
  double recorded = 0.0;
  GUIEvent* event = nullptr;
  GUITaskRule* first = nullptr;
  cv::Point centre;

  if (!keyDown && !keyUp) {
    // Timing by Fitts' law from the previous pointer position to the target's centre.
    centre = cv::Point(e.x1 + span(e.x1, e.x2) / 2, e.y1 + span(e.y1, e.y2) / 2);
    const double s[2] = {double(m_previousMouse[0]), double(m_previousMouse[1])};
    const double c[2] = {double(centre.x), double(centre.y)};
    double width = 0.0, distance = 0.0;
    if (span(e.x1, e.x2) / 2 < 1) {
      width = recordedSmallerSide(e);
    } else {
      distance = SimMath::GetDistance2D(s, c);
      width = targetWidth(e, s, c);
    }
    const InterfaceUseParameters user =
        m_humanModel ? m_humanModel->GetInterfaceUseParameters() : InterfaceUseParameters();
    movementTime =
        SimMath::GetFittsLaw(width, distance, user.GetGUIParam_FITTS(0), user.GetGUIParam_FITTS(1));
    recorded = (static_cast<double>(e.time) - m_previousEventTime) / 1000.0;
    if (movementTime <= 0) movementTime = recorded;
    movementTime = std::min(std::max(movementTime, recorded), kLongestReplayedMovement);

    MousePathGenerator generator(user);
    unsigned count = 0;
    const MousePath path = generator.calculateMousePathWexcombe(s, c, movementTime, count);
    const double step = KestrumObject::GetGlobalTimeStep();
    const unsigned n = movementTime > 0 && step > 0 ? unsigned(movementTime / step) : 0u;

    event = new GUIEvent(GUIEvent::ET_MouseMotion, taskRule->GetName() + "_mouseMotion");
    taskRule->SetMouseMotion(event);
    first = newRule(e.id + "_moveMouse", task);
    first->AdoptEvent(event);
    log << "Added " << count << " steps in Type_GUI_MoveMouseToPath Result to \"" << e.id
        << "\"...\n";
    addCondition(first, GUITaskRuleCondition::RuleStateIs, m_chainEnd, GUITaskRule::Succeeded);
    addResult(first, GUITaskRuleResult::GUI_MoveMouseToPath, event, 0.0, hardFail);
    event->SetUserParameters(user);
    event->SetMousePath(path);
    event->SetNumMouseSteps(static_cast<int>(count));
    event->SetOptimalMousePath(straightPath(s, c, n));
    event->SetOptimalNumMouseSteps(static_cast<int>(n));
    event->SetTargetPos(e.x, e.y);
    event->SetAcceptableTargetROI(recordedTarget(e));
    // In pixels, like the target width.
    event->SetAcceptableDistanceFromTarget(width > 0 ? width / 2 : recordedSmallerSide(e) / 2.0);
    event->SetId(e.id + "_mousePath");
    AddMousePath(event);
  } else if (e.text == 0 || textEnd) {
    if (keyDown && e.text == 0 && e.key == 16) {
      m_shift = true;
      return true;
    }
    const GUIEvent::GUIEventType type = textEnd   ? GUIEvent::ET_Text
                                        : keyDown ? GUIEvent::ET_KeyPress
                                                  : GUIEvent::ET_KeyRelease;
    const char* suffix = textEnd ? "_textEntry" : keyDown ? "_keyPress" : "_keyRelease";
    const char* ruleSuffix = textEnd   ? "_WaitTextEntry"
                             : keyDown ? "_WaitKeyPress"
                                       : "_WaitKeyRelese";
    event = new GUIEvent(type, taskRule->GetName() + suffix);
    if (textEnd) m_textEntryKey = e.key;
    first = newRule(e.id + ruleSuffix, task);
    first->AdoptEvent(event);
    addCondition(first, GUITaskRuleCondition::RuleStateIs, m_chainEnd, GUITaskRule::Succeeded);
    addResult(first,
              keyUp ? GUITaskRuleResult::GUI_WaitToReleaseKeyboardKey
                    : GUITaskRuleResult::GUI_WaitToPressKeyboardKey,
              event, e.key, hardFail);
  } else {
    // A character of a text being typed: collected, replayed by the text's end.
    if (keyDown && e.text == 1) {
      if (e.key == 16) {
        m_shift = true;
      } else {
        const char ch = getCharFromVK(e.key, m_shift);
        if (ch) m_textEntry += ch;
        m_shift = false;
      }
    }
    return true;
  }
  log << first->GetName() << " will start if rule: " << m_chainEnd->GetName() << "succeeds\n";

  GUITaskRule* second = newRule(e.id, task);
  log << "Adding events to rule \"" << e.id << "\"...\n";
  addCondition(second, GUITaskRuleCondition::RuleStateIs, first, GUITaskRule::Succeeded);
  if (!textEnd) {
    addCondition(second, GUITaskRuleCondition::TimesRuleHasBeenCalled, second, 0.0);
    addCondition(second, GUITaskRuleCondition::TimesRuleHasBeenCalled, taskRule, 1.0);
  }
  // Without a human there is no runner: the rule still counts its delays.
  CognitiveACTR* runner = GetCognitiveRunner();
  auto locate = [&]() {
    if (runner) runner->AddLocateModel(e.y1, e.y2, e.x1, e.x2);
    second->AddDelay();
  };
  auto read = [&](const char* typeText) {
    if (runner)
      runner->AddReadModel(e.description.empty() ? typeText : e.description, e.y1, e.y2, e.x1, e.x2,
                           "_");
  };
  if (e.type == "LeftButtonDown" || e.type == "RightButtonDown" || e.type == "MiddleButtonDown") {
    const int flags = e.type == "LeftButtonDown" ? 2 : e.type == "RightButtonDown" ? 8 : 32;
    locate();
    read(e.type.c_str());
    addResult(second, GUITaskRuleResult::GUI_PressMouseButton, event, flags, hardFail);
    if (flags == 2) {
      second->SetHasLocateDelay(true);
      second->SetHasReadDelay(true);
      second->AddDelay();
      addMousePress(cv::Point(e.x, e.y));
      addMouseROI(recordedTarget(e));
    }
  } else if (e.type == "LeftButtonUp" || e.type == "RightButtonUp" || e.type == "MiddleButtonUp") {
    const int flags = e.type == "LeftButtonUp" ? 4 : e.type == "RightButtonUp" ? 16 : 64;
    if (flags != 4) locate();
    addResult(second, GUITaskRuleResult::GUI_ReleaseMouseButton, event, flags, hardFail);
  } else if (keyDown && e.text == 0) {
    locate();
    addResult(second, GUITaskRuleResult::GUI_PressKeyboardKey, event, e.key, hardFail);
    m_textEntry.clear();
  } else if (keyUp) {
    addResult(second, GUITaskRuleResult::GUI_ReleaseKeyboardKey, event, e.key, hardFail);
  } else if (textEnd) {
    addResult(second, GUITaskRuleResult::GUI_EnterText, event, m_textEntryKey, hardFail);
    second->GetResult(second->GetNumResults() - 1)->SetTextEntry(m_textEntry);
    m_textEntry.clear();
  }

  m_previousEventId = e.id;
  m_previousEventType = e.type;
  m_previousEventTime = e.time;
  if (!keyDown && !keyUp) {
    m_previousMouse[0] = centre.x;
    m_previousMouse[1] = centre.y;
  }
  m_chainEnd = second;
  task->SetDuration(task->GetDuration() + movementTime);
  task->SetDurationOptimal(task->GetDurationOptimal() + recorded);
  task->SetElapsedTime(0.0);
  ++m_eventCounter;
  KestrumObject::SimLog(log.str());
  return true;
}
