/*
 * Drives GUI tasks by hand, one Run call at a time, and checks how the states of their rules
 * decide the state of the task. AddRule from the fixture gives a rule one result that sets a
 * state, on the rule itself unless another element is named, so a test picks the outcome of an
 * evaluation through its parameter. A task has to be set to Running before it is stepped. The last
 * test copies tasks, rules and events and checks which parts stay shared with the source and which
 * become the copy's own.
 */
#include "InterfaceUse/GUITask.h"

#include <chrono>
#include <type_traits>
#include <vector>

#include <gtest/gtest.h>

#include "GUITestSupport.h"
#include "InterfaceUse/GUIEvent.h"
#include "InterfaceUse/GUITaskManager.h"
#include "tests/support/CopyChecks.h"
#include "tests/support/FatalMessages.h"

namespace guitest {
namespace {

class GUITaskTest : public GUITest {};

// Runs the task until it leaves Running (at most limit steps); the number of steps it ran.
int stepsUntilDone(GUITask* task, int limit) {
  int steps = 0;
  // The limit keeps a task that never leaves Running from looping forever. A task that was not set
  // to Running beforehand gives 0 steps.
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
  // The task fails on the evaluation after the last granted retry. An ordinary rule gets 10
  // retries and fails on step 11; a rule added on the fly gets 50 and fails on step 51.
  for (const Case& c : {Case{false, 11}, Case{true, 51}}) {
    SCOPED_TRACE(c.onTheFly ? "on the fly" : "ordinary");
    // The check below expects one record per case, so the record left by the first case has to be
    // gone before the second one runs.
    sim->Reset();
    OwnedTask task("t");
    AddRule(task.task, "retry", GUITaskRuleResult::SetRuleState, GUITaskRule::Retry, nullptr,
            c.onTheFly);
    task->SetCurrentState(GUITask::Running);
    EXPECT_EQ(stepsUntilDone(task.task, 200), c.failingEvaluation);
    EXPECT_EQ(task->GetCurrentState(), GUITask::Failed);
    EXPECT_EQ(CountRecords(SimulationAction::K_SoftFailCountedHard), 1u);
    // Failing sets the retry count back to 0, whereas Reset, tested next, leaves it alone.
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
  // Reset clears the state and the call count but not the retries, so the limit of 10 spans both
  // runs: 7 before, 3 after, and the 11th request overall is refused.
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
  // The record of this kind belongs to running out of retries; a rule that sets Failed itself ends
  // the task without one.
  EXPECT_EQ(CountRecords(SimulationAction::K_SoftFailCountedHard), 0u);

  // Four rules: a rule is skipped once its follower has succeeded; the last two always run.
  OwnedTask task("t");
  GUITaskRule* first = AddRule(task.task, "a", GUITaskRuleResult::SetRuleState, 2);
  GUITaskRule* second = AddRule(task.task, "b", GUITaskRuleResult::SetRuleState, 2);
  GUITaskRule* third = AddRule(task.task, "c", GUITaskRuleResult::SetRuleState, 2);
  GUITaskRule* fourth = AddRule(task.task, "d", GUITaskRuleResult::SetRuleState, 2);
  task->SetCurrentState(GUITask::Running);
  task->Run();
  // In the first run no follower has succeeded when a rule's turn comes, so a is evaluated once.
  EXPECT_EQ(first->GetNumTimesCalled(), 1u);
  task->Run();
  // In the second run b and c have already succeeded, so their predecessors a and b are skipped
  // and stay at 1 call. Rule c runs again although its follower d has succeeded too, because the
  // skip does not reach the last two rules.
  EXPECT_EQ(first->GetNumTimesCalled(), 1u);
  EXPECT_EQ(second->GetNumTimesCalled(), 1u);
  EXPECT_EQ(third->GetNumTimesCalled(), 2u);
  EXPECT_EQ(fourth->GetNumTimesCalled(), 2u);
}

TEST_F(GUITaskTest, StartingRecordsTheTimeAndWaitsForTheDelay) {
  OwnedTask task("t");
  // The start time is taken when the state becomes Running, so the global time must be set first:
  // 3.5 - 2.5 gives the 1.0 checked below.
  KestrumObject::SetGlobalTime(2.5);
  task->SetDelay(0.05);
  // The delay passes in real time inside SetCurrentState while the global time stands still, hence
  // a wall-clock measurement. Only a lower bound is checked, since a wait may overrun.
  const auto before = std::chrono::steady_clock::now();
  task->SetCurrentState(GUITask::Running);
  const auto waited = std::chrono::steady_clock::now() - before;
  EXPECT_GE(waited, std::chrono::milliseconds(50));
  KestrumObject::SetGlobalTime(3.5);
  EXPECT_DOUBLE_EQ(task->GetTimeRunning(), 1.0);
  task->SetCurrentState(GUITask::Succeeded);
  // Once the task has left Running the time reads 0, whatever start time was recorded.
  EXPECT_DOUBLE_EQ(task->GetTimeRunning(), 0.0);
}

TEST_F(GUITaskTest, RemovingWhatTheTaskDoesNotHoldIsFatalUnlessSilent) {
  OwnedTask task("t");
  OwnedTask other("o");
  // This rule names task o but is never added to a task, so t cannot find it.
  GUITaskRule stray("stray", "o");
  EXPECT_TRUE(kestrumtest::StopsWith([&] { task->RemoveRule(&stray, false); }, "0480"));
  EXPECT_TRUE(kestrumtest::StopsWith([&] { task->RemoveChildTask(other.task, false); }, "0477"));
  // The same missing rule with the silent flag set: the call must return without a fatal error.
  EXPECT_EQ(kestrumtest::FatalMessageOf([&] { task->RemoveRule(&stray, true); }), "");
}

// A task, a rule and an event copy member-wise: the copy holds the same rules, child tasks,
// relatives, results and events and starts outside the node tree, where the source keeps its
// children. The manager deletes the rules of its list itself and is never copied.
static_assert(std::is_copy_constructible_v<GUITask> && std::is_copy_assignable_v<GUITask>);
static_assert(std::is_copy_constructible_v<GUITaskRule> && std::is_copy_assignable_v<GUITaskRule>);
static_assert(std::is_copy_constructible_v<GUIEvent> && std::is_copy_assignable_v<GUIEvent>);
static_assert(kestrumtest::kNeitherCopiedNorMoved<GUITaskManager>);

TEST_F(GUITaskTest, CopiesShareRulesChildrenAndEvents) {
  OwnedTask root("root");
  GUITask* leaf = new GUITask("leaf", "Leaf", "interaction");
  GUITask* next = new GUITask("next", "Next", "interaction");
  root->AddChildTask(leaf);
  root->AddChildTask(next);
  leaf->SetNextTask(next);
  GUITaskRule* done =
      AddRule(leaf, "done", GUITaskRuleResult::SetRuleState, GUITaskRule::Succeeded);
  GUIEvent* motion = new GUIEvent(GUIEvent::ET_MouseMotion, "e1");
  motion->SetMousePath({{1, 1}, {2, 2}, {3, 3}});
  motion->SetNumMouseSteps(3);
  motion->SetOptimalMousePath({{0, 0}, {10, 0}, {20, 0}});
  motion->SetOptimalNumMouseSteps(3);
  // The optimal path runs along y = 0, so (10, 4) lies 4 pixels from its middle point (10, 0).
  EXPECT_DOUBLE_EQ(motion->getPathDeviation(cv::Point(10, 4)), 4.0);
  done->AdoptEvent(motion);
  done->SetMouseMotion(motion);
  // From here the node tree reads root, leaf, done, motion from top to bottom. The parent checks
  // inside and after the block compare against this chain.
  root->ConnectNodeRecursive();
  ASSERT_EQ(motion->GetNodeParent(), done);
  {
    // The copies live in a block of their own so that they are destroyed before the final checks.
    // A copy whose destructor deleted the shared rules or child tasks would leave those checks
    // reading freed memory.
    GUITask copy(*leaf);
    EXPECT_EQ(copy.GetId(), "leaf");
    EXPECT_EQ(copy.GetNodeName(), "leaf");
    EXPECT_EQ(copy.GetParentTask(), root.task);
    EXPECT_EQ(copy.GetNextTask(), next);
    EXPECT_EQ(copy.GetRule("done"), done);
    EXPECT_EQ(copy.GetNodeParent(), nullptr);
    EXPECT_EQ(copy.GetNumChildrenNodes(), 0u);
    EXPECT_EQ(done->GetNodeParent(), leaf);
    // The copy runs the shared rule; the source has not run.
    copy.SetCurrentState(GUITask::Running);
    copy.Run();
    EXPECT_EQ(copy.GetNumTimesCalled(), 1u);
    EXPECT_EQ(done->GetNumTimesCalled(), 1u);
    EXPECT_EQ(done->GetCurrentState(), GUITaskRule::Succeeded);
    EXPECT_EQ(leaf->GetNumTimesCalled(), 0u);
    EXPECT_EQ(leaf->GetCurrentState(), GUITask::NotStarted);

    GUITask assigned("other", "", "");
    assigned = *root.task;
    EXPECT_EQ(assigned.GetId(), "root");
    std::vector<GUITask*> below;
    assigned.GatherTasksBelow(below);
    // The list starts with the task that was asked, here the copy, and goes on with the child
    // tasks it shares with root.
    EXPECT_EQ(below, (std::vector<GUITask*>{&assigned, leaf, next}));

    GUITaskRule rule(*done);
    EXPECT_EQ(rule.GetName(), "done");
    EXPECT_EQ(rule.GetTask(), leaf);
    // The count of 1 comes from the run made through the task copy above, since that run evaluated
    // this same rule.
    EXPECT_EQ(rule.GetNumTimesCalled(), 1u);
    ASSERT_EQ(rule.GetNumResults(), 1u);
    EXPECT_EQ(rule.GetResult(0u), done->GetResult(0u));
    EXPECT_EQ(rule.GetMouseMotion(), motion);
    EXPECT_EQ(rule.GetAdoptedEvents(), std::vector<GUIEvent*>{motion});
    EXPECT_EQ(rule.GetNodeParent(), nullptr);
    EXPECT_EQ(rule.GetNumChildrenNodes(), 0u);
    GUITaskRule other("other", "x");
    other = rule;
    EXPECT_EQ(other.GetName(), "done");
    EXPECT_EQ(other.GetResult(0u), done->GetResult(0u));
    // Resetting a copy resets the shared mouse motion.
    motion->setCascadeMode(true);
    // Moves the shared motion off step 0; without this the reset below would have nothing to undo.
    ASSERT_TRUE(motion->UpdateMouse());
    other.Reset();
    EXPECT_EQ(other.GetCurrentState(), GUITaskRule::NotStarted);
    EXPECT_EQ(motion->GetMouseStepCurrent(), 0);

    // An event copy has paths of its own and holds the same generated rules.
    GUIEvent press(GUIEvent::ET_KeyPress, "k");
    press.AddGeneratedRule(done);
    EXPECT_EQ(GUIEvent(press).GetGeneratedRules(), std::vector<KestrumNode*>{done});
    // Copied after the reset, so the twin starts at step 0 and its one update takes it to 1 while
    // the source stays at 0.
    GUIEvent twin(*motion);
    EXPECT_EQ(twin.GetId(), "e1");
    EXPECT_EQ(twin.GetType(), GUIEvent::ET_MouseMotion);
    EXPECT_EQ(twin.GetMousePath(), motion->GetMousePath());
    EXPECT_EQ(twin.GetNodeParent(), nullptr);
    EXPECT_DOUBLE_EQ(twin.getPathDeviation(cv::Point(10, 4)), 4.0);
    ASSERT_TRUE(twin.UpdateMouse());
    EXPECT_EQ(twin.GetMouseStepCurrent(), 1);
    EXPECT_EQ(motion->GetMouseStepCurrent(), 0);
    twin.SetOptimalMousePath({{100, 100}});
    EXPECT_DOUBLE_EQ(twin.getPathDeviation(cv::Point(100, 104)), 4.0);
    // The source still measures against its old path, where (20, 3) is 3 pixels from (20, 0); the
    // twin now measures from (100, 100).
    EXPECT_DOUBLE_EQ(motion->getPathDeviation(cv::Point(20, 3)), 3.0);
    GUIEvent assignedEvent;
    assignedEvent = twin;
    EXPECT_EQ(assignedEvent.GetOptimalMousePath(), MousePath{cv::Point(100, 100)});
    motion->setCascadeMode(false);
  }
  // The copies are gone; the tree, the rules and the event are as they were.
  EXPECT_EQ(root->GetNumChildrenNodes(), 2u);
  EXPECT_EQ(leaf->GetNodeParent(), root.task);
  EXPECT_EQ(done->GetNodeParent(), leaf);
  EXPECT_EQ(motion->GetNodeParent(), done);
  // The result still points back to the original rule, although copies of that rule held the same
  // result.
  EXPECT_EQ(done->GetResult(0u)->GetRule(), done);
  EXPECT_EQ(leaf->GetRule("done"), done);
}

}  // namespace
}  // namespace guitest
