#include "InterfaceUse/GUITaskRuleResult.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <memory>

#include "GUITestSupport.h"
#include "InterfaceUse/GUIEvent.h"
#include "tests/support/FatalMessages.h"

namespace guitest {
namespace {

// A task with one rule holding one result on an event whose target region is (100, 100) to
// (200, 150) and whose target point is (150, 125).
class GUIResultTest : public GUITest {
 protected:
  GUIResultTest() {
    event->SetAcceptableTargetROI(cv::Rect(100, 100, 100, 50));
    event->SetTargetPos(150, 125);
    task->SetCurrentState(GUITask::Running);
  }
  GUITaskRuleResult* Make(GUITaskRuleResult::Type type, double param, bool hardFail = false) {
    rule = AddRule(task.task, "r" + std::to_string(task->GetNumRules()), type, param, event);
    GUITaskRuleResult* result = rule->GetResult(0);
    result->setHardFail(hardFail);
    return result;
  }
  const SimulationAction& LastRecord() const { return sim->GetSimulationActions().back(); }

  // The event outlives the task: the task's tree, deleted first, still links to it.
  std::unique_ptr<GUIEvent> ownedEvent{new GUIEvent(GUIEvent::ET_MouseMotion, "e")};
  OwnedTask task{"t"};
  GUIEvent* event = ownedEvent.get();
  GUITaskRule* rule = nullptr;
};

TEST_F(GUIResultTest, APressIsJudgedStrictlyInsideTheTargetRegion) {
  struct Case {
    int x, y;
    bool hardFail;
    bool valid;
    int ruleState, taskState;
  };
  const Case cases[] = {
      {150, 125, false, true, GUITaskRule::Succeeded, GUITask::Running},
      {101, 149, false, true, GUITaskRule::Succeeded, GUITask::Running},
      {100, 125, false, false, GUITaskRule::Retry, GUITask::Running},  // on the border
      {150, 150, false, false, GUITaskRule::Retry, GUITask::Running},
      {300, 300, true, false, GUITaskRule::Running, GUITask::Failed},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.x) + "," + std::to_string(c.y));
    task->SetCurrentState(GUITask::Running);
    GUITaskRuleResult* press = Make(GUITaskRuleResult::GUI_PressMouseButton, 2, c.hardFail);
    screen.cursorX = c.x;
    screen.cursorY = c.y;
    screen.records.clear();
    rule->ApplyResults();
    EXPECT_EQ(LastRecord().kind, SimulationAction::K_ButtonPress);
    EXPECT_EQ(LastRecord().valid, c.valid);
    EXPECT_EQ(LastRecord().x, c.x);
    EXPECT_DOUBLE_EQ(LastRecord().targetDistance,
                     c.valid ? std::hypot(c.x - 150.0, c.y - 125.0) : -1.0);
    EXPECT_EQ(rule->GetCurrentState(), c.ruleState);
    EXPECT_EQ(task->GetCurrentState(), c.taskState);
    EXPECT_EQ(press->hasCausedFail(), !c.valid);
    // The button goes down as real input in any case.
    ASSERT_EQ(screen.records.size(), 1u);
    EXPECT_EQ(screen.records[0].flags, 2);
  }
}

TEST_F(GUIResultTest, InCascadeModeNoInputIsMadeAndThePressIsJudgedWhereThePointerWasLeft) {
  Make(GUITaskRuleResult::GUI_PressMouseButton, 2);
  rule->setCascadeMode(true);
  rule->setCurrentMousePos(cv::Point(120, 110));
  screen.cursorX = 900;  // not read
  rule->ApplyResults();
  EXPECT_TRUE(screen.records.empty());
  EXPECT_TRUE(LastRecord().valid);
  EXPECT_EQ(LastRecord().x, 120);
  EXPECT_EQ(rule->GetCurrentState(), GUITaskRule::Succeeded);
}

TEST_F(GUIResultTest, InImmersiveModeThePersonsClickIsJudgedAndNoInputIsMade) {
  struct Case {
    int latestEvent, expected, cursorX;
    bool hardFail, valid;
    int button;
    int ruleState, taskState;
    const char* debugText;  // what the developer is told in the library's log
  };
  const int S = GUITaskRule::Succeeded, R = GUITaskRule::Retry, Run = GUITaskRule::Running;
  const Case cases[] = {
      // Left click where the right button is expected, and right where left is: said nowhere.
      {0x201, 8, 150, false, false, 0, R, GUITask::Running, ""},
      {0x204, 2, 150, false, false, 1, R, GUITask::Running, ""},
      // The expected buttons, on the target and beside it.
      {0x204, 8, 150, false, true, 1, S, GUITask::Running, "Success\n"},
      {0x201, 2, 150, false, true, 0, S, GUITask::Running, "Success\n"},
      {0x201, 2, 300, false, false, 0, R, GUITask::Running, "Soft Fail\n"},
      {0x201, 2, 300, true, false, 0, Run, GUITask::Failed, "Hard Fail\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.latestEvent) + " at " + std::to_string(c.cursorX));
    task->SetCurrentState(GUITask::Running);
    Make(GUITaskRuleResult::GUI_PressMouseButton, c.expected, c.hardFail);
    rule->setImmersive(true);
    rule->setLatestEvent(c.latestEvent);
    screen.cursorX = c.cursorX;
    screen.cursorY = 125;
    LogCapture debug;
    rule->ApplyResults();
    EXPECT_EQ(debug.Text(), c.debugText);
    EXPECT_TRUE(screen.records.empty());
    EXPECT_EQ(LastRecord().valid, c.valid);
    EXPECT_EQ(LastRecord().button, c.button);
    EXPECT_EQ(rule->GetCurrentState(), c.ruleState);
    EXPECT_EQ(task->GetCurrentState(), c.taskState);
  }
  // A press the simulation makes itself is not the person's: nothing is said.
  task->SetCurrentState(GUITask::Running);
  Make(GUITaskRuleResult::GUI_PressMouseButton, 2);
  screen.cursorX = 150;
  LogCapture debug;
  rule->ApplyResults();
  EXPECT_EQ(debug.Text(), "");
}

TEST_F(GUIResultTest, AReleaseRecordsItsButtonAndEndsTheTaskOnItsTarget) {
  struct Case {
    int flags;
    std::size_t records;
    int button;
  };
  for (const Case& c : {Case{4, 1, 0}, Case{16, 1, 1}, Case{64, 1, 2}, Case{2, 0, 0}}) {
    SCOPED_TRACE(c.flags);
    sim->Reset();
    task->SetCurrentState(GUITask::Running);
    Make(GUITaskRuleResult::GUI_ReleaseMouseButton, c.flags);
    task->SetDuration(1.5);
    screen.cursorX = 150;
    screen.cursorY = 125;
    rule->ApplyResults();
    ASSERT_EQ(CountRecords(SimulationAction::K_ButtonRelease), c.records);
    if (c.records) {
      EXPECT_EQ(LastRecord().button, c.button);
    }
    EXPECT_EQ(task->GetCurrentState(), GUITask::Succeeded);
    EXPECT_DOUBLE_EQ(task->GetDurationActual(), 1.5);
  }
  // A soft miss asks for a retry and marks the task.
  task->SetCurrentState(GUITask::Running);
  Make(GUITaskRuleResult::GUI_ReleaseMouseButton, 4);
  screen.cursorX = 10;
  rule->ApplyResults();
  EXPECT_EQ(rule->GetCurrentState(), GUITaskRule::Retry);
  EXPECT_TRUE(task->SoftFailed());
}

TEST_F(GUIResultTest, TypedTextIsEditedAtTheCursorInImmersiveMode) {
  GUITaskRuleResult* text = Make(GUITaskRuleResult::GUI_EnterText, 13);
  text->SetTextEntry("cb");
  rule->setImmersive(true);
  // Keys as the person presses them, one per step: a, b, Left, Backspace, a step without a key,
  // c, then Return. After each step the buffer as it stands goes to the library's log.
  {
    LogCapture debug;
    for (int key : {65, 66, 37, 8, 0, 67}) {
      if (key != 0)
        rule->setLatestKeyPress(key);
      else
        rule->setLatestKeyPress(std::vector<int>());
      rule->ApplyResults();
    }
    EXPECT_EQ(debug.Text(), "a\nab\nab\nb\nb\ncb\n");
  }
  EXPECT_EQ(text->GetTypedBuffer(), "cb");
  EXPECT_EQ(text->GetEditCursor(), 1);
  EXPECT_EQ(CountRecords(SimulationAction::K_KeyPress), 5u);
  rule->setLatestKeyPress(13);
  rule->ApplyResults();
  EXPECT_EQ(task->GetCurrentState(), GUITask::Succeeded);
}

TEST_F(GUIResultTest, TextIsTypedAsKeyPressesAndReleases) {
  GUITaskRuleResult* text = Make(GUITaskRuleResult::GUI_EnterText, 13);
  text->SetTextEntry("Ab");
  task->SetDuration(2.0);
  rule->ApplyResults();
  // Shift, A, release A, release Shift, then B down and up.
  ASSERT_EQ(screen.records.size(), 6u);
  EXPECT_EQ(screen.records[0].virtualKey, 16);
  EXPECT_EQ(screen.records[1].virtualKey, 65);
  EXPECT_EQ(screen.records[2].virtualKey, 65);
  EXPECT_EQ(screen.records[2].flags, GUIInputRecord::kKeyUp);
  EXPECT_EQ(screen.records[3].virtualKey, 16);
  EXPECT_EQ(screen.records[4].virtualKey, 66);
  EXPECT_EQ(CountRecords(SimulationAction::K_KeyPress), 3u);
  EXPECT_EQ(rule->GetCurrentState(), GUITaskRule::Succeeded);
  EXPECT_DOUBLE_EQ(task->GetDurationActual(), 2.0);
}

TEST_F(GUIResultTest, StatesAreTruncatedAndBadElementsOrMessagesAreFatal) {
  GUITaskRuleResult* state = Make(GUITaskRuleResult::SetTaskState, 2.7, false);
  state->SetElement(0, task.task);
  EXPECT_TRUE(state->IsATaskSuccessStateResult());
  rule->ApplyResults();
  EXPECT_EQ(task->GetCurrentState(), GUITask::Succeeded);
  EXPECT_TRUE(kestrumtest::StopsWith([&] { state->SetElement(0, nullptr); }, "1361"));
  EXPECT_TRUE(kestrumtest::StopsWith([&] { state->SetMessage("hello"); }, "1444"));
  EXPECT_EQ(state->GetName(), "0_SetTaskState");
}

TEST_F(GUIResultTest, APathOfThreePointsIsRoughenedAndAMissRecalculatesIt) {
  Make(GUITaskRuleResult::GUI_MoveMouseToPath, 0);
  GUITaskRuleResult* path = rule->GetResult(0);
  path->setScreenDiagonal(19.0f);
  path->setCascadeMode(true);
  rule->setCascadeMode(true);
  InterfaceUseParameters user;
  user.SetGUIParam_HTF(2, 2);
  event->SetUserParameters(user);
  event->SetMousePath({cv::Point(10, 10), cv::Point(20, 20), cv::Point(30, 30)});
  event->SetNumMouseSteps(3);
  event->SetOptimalMousePath({cv::Point(10, 10), cv::Point(20, 20), cv::Point(30, 30)});
  event->SetOptimalNumMouseSteps(3);
  for (int i = 0; i < 3; ++i) rule->ApplyResults();
  EXPECT_EQ(CountRecords(SimulationAction::K_MouseMove), 3u);
  // The path ends at (30, 30), outside the target: a miss, recorded as a press and a release,
  // and a new path from the old middle point.
  rule->ApplyResults();
  EXPECT_EQ(rule->GetCurrentState(), GUITaskRule::Retry);
  EXPECT_EQ(CountRecords(SimulationAction::K_ButtonPress), 1u);
  EXPECT_EQ(CountRecords(SimulationAction::K_PathRecalculated), 1u);
  ASSERT_FALSE(event->GetMousePath().empty());
  EXPECT_EQ(event->GetMousePath().front(), cv::Point(20, 20));
  EXPECT_EQ(task->GetCurrentMouseX(), 30);
}

// Roughening moves the points by millimetres of noise turned into pixels: with pixels far smaller
// than any screen's (a tiny diagonal) the moves stop where every screen has ended, instead of
// leaving the int range; on a real screen they stay a few pixels.
TEST_F(GUIResultTest, RougheningMovesStayWithinAnyScreen) {
  for (const float diagonal : {1e-30f, 19.0f}) {
    SCOPED_TRACE(diagonal);
    GUITaskRuleResult* path = Make(GUITaskRuleResult::GUI_MoveMouseToPath, 0);
    path->setScreenDiagonal(diagonal);
    path->setCascadeMode(true);
    rule->setCascadeMode(true);
    InterfaceUseParameters user;
    user.SetGUIParam_HTF(InterfaceUseParameters::HTF_WP, 0.5);
    user.SetGUIParam_HTF(InterfaceUseParameters::HTF_Csi, 0.5);
    user.SetGUIParam_HTF(InterfaceUseParameters::HTF_Rms, 1.0);
    event->Reset();
    event->SetUserParameters(user);
    const MousePath straight = {cv::Point(10, 10), cv::Point(20, 20), cv::Point(30, 30),
                                cv::Point(40, 40), cv::Point(50, 50), cv::Point(60, 60)};
    event->SetMousePath(straight);
    event->SetNumMouseSteps(6);
    event->SetOptimalMousePath(straight);
    event->SetOptimalNumMouseSteps(6);
    rule->ApplyResults();
    const MousePath& roughened = event->GetMousePath();
    ASSERT_EQ(roughened.size(), straight.size());
    long long largest = 0;
    for (std::size_t i = 0; i < straight.size(); ++i)
      largest = std::max({largest, std::llabs(0LL + roughened[i].x - straight[i].x),
                          std::llabs(0LL + roughened[i].y - straight[i].y)});
    EXPECT_LE(largest, diagonal < 1 ? 1000000 : 100);
    EXPECT_GT(largest, 0);
  }
}

}  // namespace
}  // namespace guitest
