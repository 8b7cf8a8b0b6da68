/*
 * Carries out one result of a rule for the current step: it logs a message, sets a task or rule
 * state, or moves, clicks and types through its event. Act() picks the helper by type; in
 * immersive mode the person's real input is judged, otherwise the input is generated. Helpers call
 * stamp() before record(), so recorded actions carry the time of the input. Outcomes go back
 * through setRuleState() and setTaskState(), where a hard miss fails the task and a soft miss asks
 * for a retry. The previous pointer position, the typed text and the edit cursor last between
 * calls, since one move or text entry can span many steps.
 */
#include "InterfaceUse/GUITaskRuleResult.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <fstream>

#include "Foundation/KestrumObject.h"
#include "Foundation/SimMath.h"
#include "Foundation/SimMathSeries.h"
#include "Foundation/SimRandom.h"
#include "Foundation/SmallHelpers.h"
#include "InterfaceUse/GUIEvent.h"
#include "InterfaceUse/GUIInputService.h"
#include "InterfaceUse/GUIKeyMap.h"
#include "InterfaceUse/GUITask.h"
#include "InterfaceUse/GUITaskRule.h"
#include "InterfaceUse/MousePathGenerator.h"
#include "Scene/SceneModelRuleEntry.h"
#include "Simulation/Simulation.h"

// Indexed by type, so the order has to follow the enum. A text left out at the end would compile
// and leave an empty name.
const std::string GUITaskRuleResult::s_vTypeToStr[NumTypes] = {"DisplayMessage",
                                                               "SetTaskState",
                                                               "SetRuleState",
                                                               "GUI_MoveMouseToPosition",
                                                               "GUI_MoveMouseToPath",
                                                               "GUI_PressMouseButton",
                                                               "GUI_ReleaseMouseButton",
                                                               "GUI_PressKeyboardKey",
                                                               "GUI_ReleaseKeyboardKey",
                                                               "GUI_WaitToPressKeyboardKey",
                                                               "GUI_WaitToReleaseKeyboardKey",
                                                               "GUI_EnterText"};

namespace {

// Element and parameter counts of a result type; none for an unknown type.
void resultArraySizes(GUITaskRuleResult::Type type, unsigned& elements, unsigned& params) {
  elements = 0;
  params = 0;
  // DisplayMessage keeps its text in m_message and needs no slots. The early return also means
  // that its m_params is empty and must not be indexed.
  if (type <= GUITaskRuleResult::DisplayMessage || type >= GUITaskRuleResult::NumTypes) return;
  elements = 1;
  // A fixed position needs x and y. A path takes its points from the event and has no parameter,
  // and the remaining types have one: a state, button flags or a key.
  if (type == GUITaskRuleResult::GUI_MoveMouseToPosition) params = 2;
  if (type != GUITaskRuleResult::GUI_MoveMouseToPosition &&
      type != GUITaskRuleResult::GUI_MoveMouseToPath)
    params = 1;
}

// Cuts toward zero: 2.9 gives 2 and -2.9 gives -2. The value has to fit an int, since C++ leaves
// the conversion undefined otherwise.
int truncate(double v) { return static_cast<int>(v); }

// No screen is a million pixels wide or high.
constexpr double kFarthestMove = 1000000.0;

// A roughening move in whole pixels, truncated toward zero. A pixel far smaller than any screen's
// (from a tiny screen diagonal) makes the move huge: it ends where every screen has ended.
int pixelMove(double pixels) {
  // The limit is applied before the cast because a double beyond the int range cannot be
  // converted. 7.9 gives 7, -7.9 gives -7 and 3e12 gives 1000000.
  return truncate(std::max(-kFarthestMove, std::min(pixels, kFarthestMove)));
}

// What the person's own input did, for a developer: each text is a line of the library's log
// (not of the console, as the typed buffer is written at every step).
void debuggerOutput(const std::string& text) {
  std::ofstream& log = KestrumObject::GetSimLog();
  log << text;
  // Texts that bring their own line end do not get a second one, while an empty typed buffer still
  // gives a blank line.
  if (text.empty() || text.back() != '\n') log << '\n';
  log.flush();
}

}  // namespace

// Reserves the slots for the type with nulls and zeros, then names the result through SetIdx().
// The index -1 marks a result that has no position in a rule yet.
GUITaskRuleResult::GUITaskRuleResult(const Type& type)
    : KestrumNode(CT_GUITaskRuleResult), m_type(type), m_idx(static_cast<unsigned>(-1)) {
  unsigned elements = 0, params = 0;
  resultArraySizes(type, elements, params);
  m_elements.assign(elements, nullptr);
  m_params.assign(params, 0.0);
  SetIdx(static_cast<unsigned>(-1));
}

void GUITaskRuleResult::SetIdx(const unsigned& idx) {
  m_idx = idx;
  const bool known = m_type >= 0 && m_type < NumTypes;
  m_name = SceneModelRuleEntry::EntryName(idx, known ? s_vTypeToStr[m_type] : std::string());
}

void GUITaskRuleResult::SetElement(unsigned i, KestrumNode* node) {
  if (!node) KestrumObject::SimLogError("1361");
  m_elements[i] = node;
}

void GUITaskRuleResult::SetMessage(const std::string& message) {
  if (m_type != DisplayMessage) KestrumObject::SimLogError("1444");
  m_message = message;
}

// Null when the type has no element or the element is not set yet. Helpers that use the event
// without a check rely on Act() having tested it.
GUIEvent* GUITaskRuleResult::GetEvent() const {
  return m_elements.empty() || !m_elements[0] ? nullptr : m_elements[0]->AsGUIEvent();
}

// The task is reached through the rule, so a result without a rule, or in a rule no task has
// added, gets null and its task changes are dropped.
GUITask* GUITaskRuleResult::task() const { return m_rule ? m_rule->GetTask() : nullptr; }

bool GUITaskRuleResult::IsATaskSuccessStateResult() const {
  // The type is tested first because DisplayMessage and GUI_MoveMouseToPath have no parameter 0 to
  // read.
  return m_type == SetTaskState && truncate(m_params[0]) == GUITask::Succeeded;
}

bool GUITaskRuleResult::IsATaskFailureStateResult() const {
  return m_type == SetTaskState && truncate(m_params[0]) == GUITask::Failed;
}

void GUITaskRuleResult::setRuleState(int state) {
  if (m_rule) m_rule->SetCurrentState(state);
}

void GUITaskRuleResult::setTaskState(int state) {
  if (GUITask* t = task()) t->SetCurrentState(state);
}

// Sets the time that the following record() calls report. Several records after one stamp share
// that time, and Act() moves the simulation's end time only once a stamp exists.
void GUITaskRuleResult::stamp() { m_lastStampNs = GetCurrentTimeNs(); }

// Hands one action to the simulation, timed by stampMs(), so callers stamp first. Without a
// simulation the action is dropped and the result still acts. Misses are passed as not valid, for
// button actions with a distance of -1.
void GUITaskRuleResult::record(int kind, int x, int y, bool valid, int button, double distance,
                               int key) {
  Simulation* simulation = KestrumObject::GetSimulationPointer();
  if (!simulation) return;
  SimulationAction action;
  action.kind = kind;
  action.time = stampMs();
  action.x = x;
  action.y = y;
  action.valid = valid;
  action.button = button;
  action.targetDistance = distance;
  action.key = key;
  simulation->addSimulationAction(action);
}

// The border does not count on any side. For a rectangle at (100, 100), 50 wide and 20 high, x
// from 101 to 149 and y from 101 to 119 are inside. A side of 1 pixel therefore holds no point at
// all, and without an event every position is a miss.
bool GUITaskRuleResult::inside(const cv::Point& p) const {
  const GUIEvent* event = GetEvent();
  if (!event) return false;
  const cv::Rect& r = event->GetAcceptableTargetROI();
  return r.x < p.x && p.x < r.x + r.width && r.y < p.y && p.y < r.y + r.height;
}

// In cascade mode the position comes from m_previousMouse and the real cursor is not consulted;
// otherwise the cursor is read at the moment of the call.
cv::Point GUITaskRuleResult::pointerForButton() const {
  if (m_cascade) return m_previousMouse;
  cv::Point p;
  GUIInputService::Current().GetCursorPos(p.x, p.y);
  return p;
}

// Handles a missed button press. A hard fail sets the task's duration to 0 and fails it; a soft
// one leaves the task alone and puts the rule into Retry.
void GUITaskRuleResult::failOrRetry() {
  if (!m_hardFail) {
    setRuleState(GUITaskRule::Retry);
    return;
  }
  if (GUITask* t = task()) t->SetDuration(0.0);
  setTaskState(GUITask::Failed);
}

// Handles a miss where the time spent counts: a hard fail keeps the task's running time as its
// actual duration. On a soft fail, markSoftFail makes releaseButton() report measured instead of
// planned time once a later attempt succeeds.
void GUITaskRuleResult::missTimed(bool markSoftFail) {
  GUITask* t = task();
  if (m_hardFail) {
    if (t) t->SetDurationActual(t->GetTimeRunning());
    setTaskState(GUITask::Failed);
    return;
  }
  setRuleState(GUITaskRule::Retry);
  if (markSoftFail && t) t->SoftFail(true);
}

// Runs the result once for the current step and logs one entry about it. A move or an immersive
// entry is not finished in one call, so the rule's state tells whether more steps are needed.
void GUITaskRuleResult::Act() {
  std::ostringstream text;
  const bool known = m_type >= 0 && m_type < NumTypes;
  text << "action \"" << (known ? s_vTypeToStr[m_type] : std::string()) << "\": ";
  GUIEvent* event = GetEvent();
  // The event has to know the mode before a case below moves, presses or releases through it.
  if (event) event->setCascadeMode(m_cascade);
  switch (m_type) {
    case DisplayMessage:
      text << m_message;
      break;
    case SetTaskState: {
      const int s = truncate(m_params[0]);
      GUITask* t = task();
      text << " changing state of task \"" << (t ? t->GetId() : std::string()) << "\" to "
           << (s >= 0 && s < GUITask::NumStates ? GUITask::s_vStateToStr[s] : std::string());
      // The state is passed on even when it has no text; the range check above only protects the
      // table.
      setTaskState(s);
      break;
    }
    case SetRuleState: {
      const int s = truncate(m_params[0]);
      text << " changing state of rule \"" << (m_rule ? m_rule->GetName() : std::string())
           << "\" to "
           << (s >= 0 && s < GUITaskRule::NumStateTexts ? GUITaskRule::s_vStateToStr[s]
                                                        : std::string());
      setRuleState(s);
      break;
    }
    case GUI_MoveMouseToPosition:
      if (event) event->MoveMouse(truncate(m_params[0]), truncate(m_params[1]));
      break;
    case GUI_MoveMouseToPath:
      // Both path helpers dereference the event unchecked, so this test has to stay in front of
      // them.
      if (!event) break;
      if (m_immersive)
        followRealPointer();
      else
        moveAlongPath(text);
      break;
    case GUI_PressMouseButton:
      pressButton(text);
      break;
    case GUI_ReleaseMouseButton:
      releaseButton(text);
      break;
    case GUI_PressKeyboardKey:
      pressKey(text);
      break;
    case GUI_ReleaseKeyboardKey: {
      const std::vector<int> keys = GUIKeyMap::fromCharToVK(truncate(m_params[0]));
      if (event)
        for (auto it = keys.rbegin(); it != keys.rend(); ++it) event->ReleaseKey(*it);
      setRuleState(GUITaskRule::Succeeded);
      text << " releasing key '" << GUIKeyMap::GetKeyName(truncate(m_params[0])) << "'";
      break;
    }
    case GUI_WaitToPressKeyboardKey:
      // In immersive mode the rule stays as it is until some key arrives. Any key will do, as it
      // is not compared with the parameter; without immersive mode the wait ends at once.
      if (!(m_immersive && m_latestKeys.empty())) setRuleState(GUITaskRule::Succeeded);
      break;
    case GUI_WaitToReleaseKeyboardKey:
      setRuleState(GUITaskRule::Succeeded);
      break;
    case GUI_EnterText:
      if (m_immersive)
        enterTextImmersive();
      else
        enterText();
      break;
    default:
      break;
  }
  // A result that recorded nothing leaves the run's end time alone.
  Simulation* simulation = KestrumObject::GetSimulationPointer();
  if (simulation && m_lastStampNs > 0) simulation->SetEndTime(stampMs());
  text << "\n";
  KestrumObject::SimLog(text.str());
}

// Adds hand-like noise to the event's path. The noise is scaled in millimetres and then converted
// to pixels, so the same hand movement covers more pixels on a finer screen. The end point is
// moved as well, so a roughened path can miss its target.
void GUITaskRuleResult::roughenPath(GUIEvent& event) {
  MousePath path = event.GetMousePath();
  const std::size_t n = path.size();
  int width = 0, height = 0;
  GUIInputService::Current().GetScreenSize(width, height);
  // A screen size of zero would be divided by below; the path then stays smooth.
  if (width <= 0 || height <= 0) return;
  const double aspect = static_cast<double>(width) / height;
  const double d = m_screenDiagonal;
  // Gets the height from the diagonal in inches and the aspect ratio, and 25.4 turns inches into
  // millimetres. A 24 inch screen of 1920 x 1080 is about 299 mm high, or 0.277 mm per pixel, so
  // an offset of 2 mm moves a point by 7 pixels.
  const double heightMm = std::sqrt(d * d / (aspect * aspect + 1.0)) * 25.4;
  const double mmPerPixelY = heightMm / height;
  const double mmPerPixelX = heightMm * aspect / width;
  std::vector<double> noiseX(n, 0.0), noiseY(n, 0.0);
  const double a = event.GetGUIParam_HTF(3), b = event.GetGUIParam_HTF(4),
               c = event.GetGUIParam_HTF(5);
  SimMath::ApplyHumanTransferFunction(noiseX, a, b, c, true);
  SimMath::ApplyHumanTransferFunction(noiseY, a, b, c, true);
  Simulation* simulation = KestrumObject::GetSimulationPointer();
  for (std::size_t i = 0; i < n; ++i) {
    // The first and last tenth of the path get four times the noise of the middle. With 50 points
    // these are indexes 0 to 4 and 46 to 49.
    const double amplitude = (i < 0.1 * n || i > 0.9 * n) ? 20.0 : 5.0;
    path[i].x += pixelMove(amplitude * noiseX[i] / mmPerPixelX);
    path[i].y += pixelMove(amplitude * noiseY[i] / mmPerPixelY);
    // The event still holds the unroughened path here, because the changed copy is stored only
    // after the loop.
    if (simulation) simulation->addPathDeviation(event.getPathDeviation(path[i]));
  }
  event.SetMousePath(path);
}

// Advances the generated move by one step per call. While points are left it only records the
// movement; at the end it compares the final position with the target and settles the outcome.
void GUITaskRuleResult::moveAlongPath(std::ostringstream& text) {
  GUIEvent& event = *GetEvent();
  // Done only before the first step, so the noise is not added again during the move. Paths of one
  // or two points stay as they are.
  if (event.GetMousePath().size() > 2 && event.GetMouseStepCurrent() == 0) roughenPath(event);
  const bool moving = event.UpdateMouse();
  stamp();
  if (moving) {
    // UpdateMouse() has already advanced the step, so the point just reached lies one before it:
    // at step 4, point 3 is recorded.
    const cv::Point& p = event.GetMousePath()[event.GetMouseStepCurrent() - 1];
    record(SimulationAction::K_MouseMove, p.x, p.y, false, 0, 0.0);
    return;
  }
  cv::Point pointer;
  if (m_cascade) {
    // In cascade mode the last path point stands for the pointer, and the task is told where it
    // ended up. An empty path leaves it at (0, 0).
    if (!event.GetMousePath().empty()) pointer = event.GetMousePath().back();
    if (GUITask* t = task()) t->setCurrentMousePosition(pointer.x, pointer.y);
  } else {
    GUIInputService::Current().GetCursorPos(pointer.x, pointer.y);
  }
  if (inside(pointer)) {
    setRuleState(GUITaskRule::Succeeded);
    m_outcome = O_Reached;
    return;
  }
  // A missed move goes into the record as an invalid press and release at the place where it
  // ended.
  record(SimulationAction::K_ButtonPress, pointer.x, pointer.y, false, 0, -1.0);
  record(SimulationAction::K_ButtonRelease, pointer.x, pointer.y, false, 0, -1.0);
  m_outcome = O_Failed;
  GUITask* t = task();
  if (m_hardFail) {
    if (t) t->SetDuration(0.0);
    setTaskState(GUITask::Failed);
    return;
  }
  // The failed attempt is added to the planned duration, as the move has to be made again: 1.2
  // planned and 0.8 spent give 2.0.
  if (t) t->SetDuration(t->GetDuration() + t->GetTimeRunning());
  setRuleState(GUITaskRule::Retry);
  // The middle is taken before the event is reset, so it belongs to the path that just failed.
  // With useStart false it becomes the new start only in cascade mode; otherwise the new path
  // starts at the real cursor.
  const cv::Point middle = event.getMidPoint();
  event.Reset();
  reCalculateMousePath(middle, false);
  text << "recalculating mouse path " << middle.x << "\t" << middle.y << "\n";
  record(SimulationAction::K_PathRecalculated, 0, 0, false, 0, 0.0);
}

// Lets the pointer follow the person's hand at a limited speed and with a slight error in
// direction. Each call moves from the previous position toward the real cursor by at most the
// first HTF parameter, until a click ends the move.
void GUITaskRuleResult::followRealPointer() {
  GUIEvent& event = *GetEvent();
  cv::Point c;
  GUIInputService::Current().GetCursorPos(c.x, c.y);
  const cv::Point p = m_previousMouse;
  const double dx = c.x - p.x, dy = c.y - p.y;
  const double d = std::sqrt(dx * dx + dy * dy);
  const double s = event.GetGUIParam_HTF(0);
  const double jitter = event.GetGUIParam_HTF(1);
  const bool click = m_latestEvent == 0x201 || m_latestEvent == 0x204;
  cv::Point position = c;
  // On a click the pointer stays where the person clicked. At distance 0 there is no direction to
  // follow, so nothing moves either.
  if (!click && d > 0.0) {
    const double step = d > s ? s : d;
    const int r = SimRandom::Draw() % 101;
    // The draw turns the direction by up to half the jitter each way: r = 0 gives minus half, 50
    // no turn and 100 plus half. From (100, 100) toward (130, 140) with s = 12 and r = 50, the
    // step is 7.2 and 9.6, which is cut to (107, 109).
    const double theta = std::atan2(dy, dx) + (r / 100.0 - 0.5) * jitter;
    position =
        cv::Point(p.x + truncate(step * std::cos(theta)), p.y + truncate(step * std::sin(theta)));
    event.MoveMouse(position.x, position.y);
  }
  if (Simulation* simulation = KestrumObject::GetSimulationPointer())
    simulation->addPathDeviation(event.getPathDeviation(position));
  stamp();
  // The next step measures its distance from the position stored here.
  m_previousMouse = position;
  record(SimulationAction::K_MouseMove, position.x, position.y, false, 0, 0.0);
  // A click ends the move wherever it happens; whether it hit the target is decided in
  // pressButton().
  if (click) {
    setRuleState(GUITaskRule::Succeeded);
    m_outcome = O_Reached;
  }
}

// Presses the button, or in immersive mode judges the person's click, and records it as a hit or a
// miss. A hit needs the pointer strictly inside the target rectangle, so a press without an event
// is a miss.
void GUITaskRuleResult::pressButton(std::ostringstream& text) {
  GUIEvent* event = GetEvent();
  const int b = truncate(m_params[0]);
  if (b == 2 || b == 8 || b == 32) text << "pressing Left Mouse Button";
  stamp();
  const int button = m_latestEvent == 0x204 ? 1 : 0;
  auto distanceTo = [event](const cv::Point& p) {
    if (!event) return -1.0;
    const double dx = p.x - event->GetTargetPos()[0], dy = p.y - event->GetTargetPos()[1];
    return std::sqrt(dx * dx + dy * dy);
  };
  cv::Point pointer;
  int recordedButton = button;
  bool reached = false;
  bool wrongButton = false;
  if (!m_immersive) {
    // The position is read before the button goes down, so it is the place the press was aimed at
    // even if the interface reacts to it.
    pointer = pointerForButton();
    if (event) event->MouseButtonDown(b);
    reached = inside(pointer);
    // A miss gets a new stamp, so its record carries the time after the press was sent.
    if (!reached) stamp();
  } else {
    // No input: the person's real click is judged at the real pointer; the wrong button misses.
    GUIInputService::Current().GetCursorPos(pointer.x, pointer.y);
    const bool wrongLeft = m_latestEvent == 0x201 && b == 8;
    const bool wrongRight = m_latestEvent == 0x204 && b == 2;
    wrongButton = wrongLeft || wrongRight;
    if (wrongButton) recordedButton = wrongLeft ? 0 : 1;
    reached = !wrongLeft && !wrongRight && inside(pointer);
  }
  // Only the person's click on the expected button is reported to the developer.
  const bool reportToDeveloper = m_immersive && !wrongButton;
  if (reached) {
    record(SimulationAction::K_ButtonPress, pointer.x, pointer.y, true, recordedButton,
           distanceTo(pointer));
    setRuleState(GUITaskRule::Succeeded);
    m_outcome = O_Reached;
    if (reportToDeveloper) debuggerOutput("Success\n");
    return;
  }
  record(SimulationAction::K_ButtonPress, pointer.x, pointer.y, false, recordedButton, -1.0);
  m_outcome = O_Failed;
  if (reportToDeveloper) debuggerOutput(m_hardFail ? "Hard Fail\n" : "Soft Fail\n");
  failOrRetry();
}

// Releases the button and settles the whole click: inside the target the task succeeds, outside it
// fails or is retried.
void GUITaskRuleResult::releaseButton(std::ostringstream& text) {
  GUIEvent* event = GetEvent();
  const cv::Point pointer = pointerForButton();
  const int flags = truncate(m_params[0]);
  if (event) event->MouseButtonUp(flags);
  stamp();
  // Flags other than 4, 16 and 64 give -1: the release is still sent, but no action is recorded
  // for it.
  const int button = flags == 4 ? 0 : flags == 16 ? 1 : flags == 64 ? 2 : -1;
  if (button >= 0) {
    record(SimulationAction::K_ButtonRelease, pointer.x, pointer.y, true, button, -1.0);
    text << "releasing Left Mouse Button";
  }
  // Without a rule there is no state to set and no task to reach, so the click is not judged.
  if (!m_rule) return;
  const double tx = event ? event->GetTargetPos()[0] : 0.0;
  const double ty = event ? event->GetTargetPos()[1] : 0.0;
  const double here[2] = {static_cast<double>(pointer.x), static_cast<double>(pointer.y)};
  const double target[2] = {tx, ty};
  text << "current: " << static_cast<double>(pointer.x) << "," << static_cast<double>(pointer.y)
       << "target: " << tx << "," << ty << " distance: " << SimMath::GetDistance2D(here, target)
       << "\n";
  // Has to come before missTimed(), which overwrites it with Retry on a soft fail. On a hard fail
  // the rule keeps Succeeded while the task becomes Failed.
  setRuleState(GUITaskRule::Succeeded);
  GUITask* t = task();
  if (inside(pointer)) {
    if (t)
      t->SetDurationActual(m_immersive || t->SoftFailed() ? t->GetTimeRunning() : t->GetDuration());
    setTaskState(GUITask::Succeeded);
    m_outcome = O_Reached;
    return;
  }
  m_outcome = O_Failed;
  missTimed(true);
}

// Sends the key, or in immersive mode compares the person's latest keys with it. Generated keys
// stay down until a GUI_ReleaseKeyboardKey result lets them up.
void GUITaskRuleResult::pressKey(std::ostringstream& text) {
  GUIEvent* event = GetEvent();
  const int key = truncate(m_params[0]);
  if (!m_immersive) {
    for (int vk : GUIKeyMap::fromCharToVK(key)) {
      stamp();
      if (event) event->PressKey(vk);
      record(SimulationAction::K_KeyPress, 0, 0, true, 0, 0.0, vk);
    }
    setRuleState(GUITaskRule::Succeeded);
    text << " pressing key '" << GUIKeyMap::GetKeyName(key) << "'";
    return;
  }
  stamp();
  // No key yet means waiting: the rule's state is left alone and the next step asks again.
  if (m_latestKeys.empty()) return;
  bool matched = false;
  for (int pressed : m_latestKeys) {
    // One matching key among those pressed is enough; extra keys are ignored. If none matches,
    // only the first one is recorded, as invalid.
    if (pressed != key) continue;
    record(SimulationAction::K_KeyPress, 0, 0, true, 0, 0.0, pressed);
    setRuleState(GUITaskRule::Succeeded);
    matched = true;
  }
  if (matched) return;
  record(SimulationAction::K_KeyPress, 0, 0, false, 0, 0.0, m_latestKeys.front());
  missTimed(true);
}

// Types the whole text within one step, letting the keys of each character up before the next
// begins. As that takes hardly any real time, the planned duration is reported as the actual one.
void GUITaskRuleResult::enterText() {
  GUIEvent* event = GetEvent();
  // Reading the text as unsigned char keeps bytes above 127 positive: 0xE9 reaches the key map as
  // 233, not as -23.
  for (unsigned char ch : m_textEntry) {
    const std::vector<int> keys = GUIKeyMap::fromCharToVK(ch);
    for (int vk : keys) {
      stamp();
      if (event) event->PressKey(vk);
      record(SimulationAction::K_KeyPress, 0, 0, true, 0, 0.0, vk);
    }
    if (event)
      for (auto it = keys.rbegin(); it != keys.rend(); ++it) event->ReleaseKey(*it);
  }
  if (GUITask* t = task()) t->SetDurationActual(t->GetDuration());
  setRuleState(GUITaskRule::Succeeded);
}

// Collects the person's typing over many steps. Each call either ends the entry and compares it
// with the expected text, or applies the latest keys to the buffer.
void GUITaskRuleResult::enterTextImmersive() {
  stamp();
  for (int key : m_latestKeys) record(SimulationAction::K_KeyPress, 0, 0, true, 0, 0.0, key);
  // The end key counts only when pressed alone; together with other keys it is treated as normal
  // input. A click ends the entry too.
  const bool terminated = m_latestKeys.size() == 1 && m_latestKeys[0] == truncate(m_params[0]);
  GUITask* t = task();
  if (terminated || m_latestEvent == 0x201 || m_latestEvent == 0x204) {
    // The comparison is exact, so a difference in case or one extra space is a miss.
    if (m_typed == m_textEntry) {
      if (t) t->SetDurationActual(t->GetTimeRunning());
      setTaskState(GUITask::Succeeded);
    } else {
      missTimed(false);
    }
    return;
  }
  m_editOperation = GUIKeyMap::GetEditOperation(m_latestKeys);
  // The keys are tried as an edit first and become text only if they are none, so Backspace or an
  // arrow key cannot end up in the buffer.
  if (!editTypedBuffer()) insertTypedCharacter();
  // The buffer as it now stands, at every step that did not end the entry.
  debuggerOutput(m_typed);
}

// Applies an edit key and keeps the cursor between 0 and the text length. With "abc" and the
// cursor at 2, Backspace gives "ac" with the cursor at 1, and Delete gives "ab" with the cursor
// still at 2. An edit with nothing to do at either end still returns true, so its key is not
// inserted as text.
bool GUITaskRuleResult::editTypedBuffer() {
  const int size = static_cast<int>(m_typed.size());
  switch (m_editOperation) {
    case GUIKeyMap::EO_Backspace:
      if (m_editCursor > 0) m_typed.erase(static_cast<std::size_t>(--m_editCursor), 1);
      return true;
    case GUIKeyMap::EO_Delete:
      if (m_editCursor < size) m_typed.erase(static_cast<std::size_t>(m_editCursor), 1);
      return true;
    case GUIKeyMap::EO_CursorRight:
      if (m_editCursor < size) ++m_editCursor;
      return true;
    case GUIKeyMap::EO_CursorLeft:
      if (m_editCursor > 0) --m_editCursor;
      return true;
    case GUIKeyMap::EO_Home:
      m_editCursor = 0;
      return true;
    case GUIKeyMap::EO_End:
      m_editCursor = size;
      return true;
    case GUIKeyMap::EO_Clear:
      m_typed.clear();
      m_editCursor = 0;
      return true;
    default:
      return false;
  }
}

// Puts the character at the cursor and steps past it: "ab" with the cursor at 1 and "x" becomes
// "axb" with the cursor at 2. Keys that give no character change nothing.
void GUITaskRuleResult::insertTypedCharacter() {
  const std::string ch = GUIKeyMap::getCharFromVK(m_latestKeys);
  if (ch.empty()) return;
  if (m_typed.empty()) {
    m_typed = ch;
    m_editCursor = static_cast<int>(m_typed.size());
    return;
  }
  m_typed.insert(static_cast<std::size_t>(m_editCursor), ch);
  m_editCursor += 1;
}

// Plans a new path to the target. The target's width along the line of approach and the distance
// give a movement time by Fitts' law, and the generator turns that time into points.
void GUITaskRuleResult::reCalculateMousePath(const cv::Point& start, bool useStart) {
  GUIEvent* event = GetEvent();
  if (!event) return;
  cv::Point from = start;
  // The given start counts in cascade mode or when useStart is set; otherwise the move begins at
  // the real cursor.
  if (!m_cascade && !useStart) GUIInputService::Current().GetCursorPos(from.x, from.y);
  const double s[2] = {static_cast<double>(from.x), static_cast<double>(from.y)};
  const double target[2] = {static_cast<double>(event->GetTargetPos()[0]),
                            static_cast<double>(event->GetTargetPos()[1])};
  const double distance = SimMath::GetDistance2D(s, target);
  const cv::Rect& roi = event->GetAcceptableTargetROI();
  double width = 0.0;
  // A rectangle without width has no edges to intersect, so its smaller side is taken as the
  // width.
  if (roi.width < 1) {
    width = std::min(roi.width, roi.height);
  } else {
    const double x1 = roi.x, y1 = roi.y, x2 = roi.x + roi.width, y2 = roi.y + roi.height;
    double p1[2] = {0.0, 0.0}, p2[2] = {0.0, 0.0};
    // Each attempt writes to the same p1 and p2. The search stops at the first pair of edges that
    // are both crossed, so the distance below is measured between the points of that pair.
    auto crossing = [&](const double a1[2], const double a2[2], const double b1[2],
                        const double b2[2]) {
      const int first = SimMath::GetLineSegmentsIntersection(a1, a2, s, target, p1);
      const int second = SimMath::GetLineSegmentsIntersection(b1, b2, s, target, p2);
      return first == 1 && second == 1;
    };
    const double tl[2] = {x1, y1}, tr[2] = {x2, y1}, bl[2] = {x1, y2}, br[2] = {x2, y2};
    // Top and bottom edges, else left and right, else right and bottom as they come.
    if (!crossing(tl, tr, bl, br) && !crossing(tl, bl, tr, br)) crossing(tr, br, bl, br);
    width = SimMath::GetDistance2D(p1, p2);
  }
  double time = SimMath::GetFittsLaw(width, distance, event->GetGUIParam_FITTS(0),
                                     event->GetGUIParam_FITTS(1));
  // Keeps a movement time of exactly zero from reaching the generator.
  if (time == 0.0) time = 1.0;
  MousePathGenerator generator(event->GetUserParameters());
  unsigned count = 0;
  const MousePath path = generator.calculateMousePathWexcombe(s, target, time, count);
  event->SetMousePath(path);
  // The step count is set together with the path, since moveAlongPath() uses the step to index the
  // points.
  event->SetNumMouseSteps(static_cast<int>(count));
}

void GUITaskRuleResult::connectPersonal() {
  SetNodeName(m_name);
  KestrumObject::SimLog("connectPersonal GUITaskRuleResult\n");
  // Elements already linked are skipped, so calling this again adds no second link; unset elements
  // are passed over.
  for (KestrumNode* element : m_elements)
    if (element && !HasDependencyParent(element)) AddDependencyParent(element);
}
