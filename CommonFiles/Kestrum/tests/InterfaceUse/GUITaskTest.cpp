#include "InterfaceUse/GUITask.h"

#include <chrono>

#include <gtest/gtest.h>

#include "GUITestSupport.h"
#include "tests/support/FatalMessages.h"

namespace guitest {
namespace {

class GUITaskTest : public GUITest {};

// Runs the task until it leaves Running (at most limit steps); the number of steps it ran.
int stepsUntilDone(GUITask* task, int limit) {
  int steps = 0;
  while (task->GetCurrentState() == GUITask::Running && steps < limit) {
    task->Run();
    ++steps;
  }
  return steps;
}

TEST_F(GUITaskTest, ARuleThatKeepsAskingForRetriesFailsTheTaskAfterItsLimit) {
  struct Case {
    bool onTheFly;
    int failingEvaluation;
  };
  for (const Case& c : {Case{false, 11}, Case{true, 51}}) {
    SCOPED_TRACE(c.onTheFly ? "on the fly" : "ordinary");
    sim->Reset();
    OwnedTask task("t");
    AddRule(task.task, "retry", GUITaskRuleResult::SetRuleState, GUITaskRule::Retry, nullptr,
            c.onTheFly);
    task->SetCurrentState(GUITask::Running);
    EXPECT_EQ(stepsUntilDone(task.task, 200), c.failingEvaluation);
    EXPECT_EQ(task->GetCurrentState(), GUITask::Failed);
    EXPECT_EQ(CountRecords(SimulationAction::K_SoftFailCountedHard), 1u);
    EXPECT_EQ(task->GetNumRetries(), 0u);
  }
}

// Seven retries, a Reset, then the rule asks again: three more retries are granted and the fourth
// request fails the task, with one kind-5 record.
TEST_F(GUITaskTest, ResetKeepsTheRetriesAlreadyGranted) {
  OwnedTask task("t");
  AddRule(task.task, "retry", GUITaskRuleResult::SetRuleState, GUITaskRule::Retry);
  task->SetCurrentState(GUITask::Running);
  for (int i = 0; i < 7; ++i) task->Run();
  EXPECT_EQ(task->GetNumRetries(), 7u);
  task->Reset();
  EXPECT_EQ(task->GetCurrentState(), GUITask::NotStarted);
  EXPECT_EQ(task->GetNumTimesCalled(), 0u);
  EXPECT_EQ(task->GetNumRetries(), 7u);
  task->SetCurrentState(GUITask::Running);
  EXPECT_EQ(stepsUntilDone(task.task, 200), 4);
  EXPECT_EQ(task->GetCurrentState(), GUITask::Failed);
  EXPECT_EQ(CountRecords(SimulationAction::K_SoftFailCountedHard), 1u);
}

TEST_F(GUITaskTest, AFailedRuleFailsTheTaskAtOnceAndASucceededFollowerSkipsItsRule) {
  OwnedTask failing("f");
  AddRule(failing.task, "fails", GUITaskRuleResult::SetRuleState, GUITaskRule::Failed);
  failing->SetCurrentState(GUITask::Running);
  failing->Run();
  EXPECT_EQ(failing->GetCurrentState(), GUITask::Failed);
  EXPECT_EQ(CountRecords(SimulationAction::K_SoftFailCountedHard), 0u);

  // Four rules: a rule is skipped once its follower has succeeded; the last two always run.
  OwnedTask task("t");
  GUITaskRule* first = AddRule(task.task, "a", GUITaskRuleResult::SetRuleState, 2);
  GUITaskRule* second = AddRule(task.task, "b", GUITaskRuleResult::SetRuleState, 2);
  GUITaskRule* third = AddRule(task.task, "c", GUITaskRuleResult::SetRuleState, 2);
  GUITaskRule* fourth = AddRule(task.task, "d", GUITaskRuleResult::SetRuleState, 2);
  task->SetCurrentState(GUITask::Running);
  task->Run();
  EXPECT_EQ(first->GetNumTimesCalled(), 1u);
  task->Run();
  EXPECT_EQ(first->GetNumTimesCalled(), 1u);
  EXPECT_EQ(second->GetNumTimesCalled(), 1u);
  EXPECT_EQ(third->GetNumTimesCalled(), 2u);
  EXPECT_EQ(fourth->GetNumTimesCalled(), 2u);
}

TEST_F(GUITaskTest, StartingRecordsTheTimeAndWaitsForTheDelay) {
  OwnedTask task("t");
  KestrumObject::SetGlobalTime(2.5);
  task->SetDelay(0.05);
  const auto before = std::chrono::steady_clock::now();
  task->SetCurrentState(GUITask::Running);
  const auto waited = std::chrono::steady_clock::now() - before;
  EXPECT_GE(waited, std::chrono::milliseconds(50));
  KestrumObject::SetGlobalTime(3.5);
  EXPECT_DOUBLE_EQ(task->GetTimeRunning(), 1.0);
  task->SetCurrentState(GUITask::Succeeded);
  EXPECT_DOUBLE_EQ(task->GetTimeRunning(), 0.0);
}

TEST_F(GUITaskTest, RemovingWhatTheTaskDoesNotHoldIsFatalUnlessSilent) {
  OwnedTask task("t");
  OwnedTask other("o");
  GUITaskRule stray("stray", "o");
  EXPECT_TRUE(kestrumtest::StopsWith([&] { task->RemoveRule(&stray, false); }, "0480"));
  EXPECT_TRUE(kestrumtest::StopsWith([&] { task->RemoveChildTask(other.task, false); }, "0477"));
  EXPECT_EQ(kestrumtest::FatalMessageOf([&] { task->RemoveRule(&stray, true); }), "");
}

}  // namespace
}  // namespace guitest
