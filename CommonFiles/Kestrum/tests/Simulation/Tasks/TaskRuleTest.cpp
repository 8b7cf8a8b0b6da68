// Task rules: their run fields, the order in which conditions are asked and results act, the
// renumbering of removed entries, the task-state queries and the node operations.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Foundation/KestrumObject.h"
#include "Simulation/Tasks/TaskRule.h"
#include "Simulation/Tasks/TaskRuleCondition.h"
#include "Simulation/Tasks/TaskRuleResult.h"
#include "TestSupport.h"
#include "tests/support/FatalMessages.h"

namespace {

// A result that notes when it acts and, optionally, sets its rule's state as it acts.
class RecordingResult : public TaskRuleResult {
 public:
  RecordingResult(std::vector<std::string>& journal, std::string tag, TaskRule* rule = nullptr,
                  TaskRule::State state = TaskRule::NotStarted)
      : TaskRuleResult(Type_DisplayMessage),
        m_journal(journal),
        m_tag(std::move(tag)),
        m_rule(rule),
        m_state(state) {}
  void Act() override {
    m_journal.push_back(m_tag);
    if (m_rule) m_rule->SetCurrentState(m_state);
  }

 private:
  std::vector<std::string>& m_journal;
  std::string m_tag;
  TaskRule* m_rule;
  TaskRule::State m_state;
};

// A rule outside the node tree, deleted with its entries.
struct RuleFixture {
  RuleFixture() {
    KestrumObject::Initialize();
    KestrumObject::SetGlobalTime(0.0);
  }
  ~RuleFixture() { KestrumNode::DeleteDetachedTree(rule); }
  vantor::test::ScopedWorkDir dir;
  TaskRule* rule = new TaskRule("R1", "T1");
  std::vector<std::string> journal;
};

TaskRuleCondition* ruleState(TaskRule* tested, double state) {
  auto* condition = new TaskRuleCondition(TaskRuleCondition::RuleStateIs);
  condition->SetElement(0, tested);
  condition->SetParam(0, state);
  return condition;
}

}  // namespace

TEST(TaskRule, ApplyingResultsRunsTheRuleAndKeepsItsFirstStartTime) {
  RuleFixture f;
  EXPECT_EQ(f.rule->GetCurrentState(), TaskRule::NotStarted);
  EXPECT_TRUE(f.rule->AreAllConditionsVerified());  // no conditions: always
  f.rule->AddResult(new RecordingResult(f.journal, "a"));
  f.rule->AddResult(new RecordingResult(f.journal, "b", f.rule, TaskRule::Succeeded));

  KestrumObject::SetGlobalTime(1.0);
  f.rule->ApplyResults();
  // The second result's state overrides the Running set before the results act.
  EXPECT_EQ(f.rule->GetCurrentState(), TaskRule::Succeeded);
  EXPECT_EQ(f.journal, (std::vector<std::string>{"a", "b"}));
  EXPECT_EQ(f.rule->GetTimeRunning(), 0.0);  // not Running

  KestrumObject::SetGlobalTime(3.0);
  f.rule->SetCurrentState(TaskRule::Running);  // from Succeeded: the start time stays
  EXPECT_DOUBLE_EQ(f.rule->GetTimeRunning(), 2.0);
  EXPECT_EQ(f.rule->GetNumTimesCalled(), 1u);

  f.rule->Reset();
  EXPECT_EQ(f.rule->GetCurrentState(), TaskRule::NotStarted);
  EXPECT_EQ(f.rule->GetNumTimesCalled(), 0u);
  f.rule->SetCurrentState(TaskRule::Running);  // a new start
  KestrumObject::SetGlobalTime(3.5);
  EXPECT_DOUBLE_EQ(f.rule->GetTimeRunning(), 0.5);
}

TEST(TaskRule, ConditionsAreAskedInOrderUpToTheFirstThatFails) {
  TaskRule other("R2", "T1");  // outlives the rule whose condition depends on it
  RuleFixture f;
  f.rule->AddCondition(ruleState(&other, TaskRule::Running + 0.5));
  f.rule->AddCondition(ruleState(f.rule, TaskRule::NotStarted + 0.5));
  EXPECT_FALSE(f.rule->AreAllConditionsVerified());
  other.SetCurrentState(TaskRule::Running);
  EXPECT_TRUE(f.rule->AreAllConditionsVerified());
  f.rule->ApplyResults();  // now Running itself
  EXPECT_FALSE(f.rule->AreAllConditionsVerified());
}

TEST(TaskRule, OnLoadScenarioRulesApplyOnlyThroughTheLoadHook) {
  RuleFixture f;
  f.rule->AddResult(new RecordingResult(f.journal, "loaded"));
  f.rule->ApplyResults_OnLoadScenario();
  EXPECT_TRUE(f.journal.empty());

  f.rule->AddCondition(new TaskRuleCondition(TaskRuleCondition::OnLoadScenario));
  EXPECT_FALSE(f.rule->AreAllConditionsVerified());
  f.rule->ApplyResults_OnLoadScenario();
  EXPECT_EQ(f.journal, std::vector<std::string>{"loaded"});
  EXPECT_EQ(f.rule->GetCurrentState(), TaskRule::Running);
}

TEST(TaskRule, RemovingAnEntryRenumbersTheRestAndWarnsWhenTheListEmpties) {
  RuleFixture f;
  std::vector<TaskRuleCondition*> conditions;
  for (auto type : {TaskRuleCondition::L0_PassAsTrue, TaskRuleCondition::OnLoadScenario,
                    TaskRuleCondition::HumanoidNotAbleToSee}) {
    conditions.push_back(new TaskRuleCondition(type));
    EXPECT_EQ(conditions.back()->GetName(), "?_" + TaskRuleCondition::s_vTypeToStr[type]);
    f.rule->AddCondition(conditions.back());
  }
  EXPECT_EQ(conditions[2]->GetName(), "2_HumanoidNotAbleToSee");
  f.rule->RemoveCondition(conditions[1], false);
  EXPECT_EQ(f.rule->GetNumConditions(), 2u);
  EXPECT_EQ(conditions[2]->GetIdx(), 1u);
  EXPECT_EQ(conditions[2]->GetName(), "1_HumanoidNotAbleToSee");
  delete conditions[1];

  // Not held: quiet does nothing, otherwise fatal.
  TaskRuleCondition stranger(TaskRuleCondition::L0_PassAsTrue);
  f.rule->RemoveCondition(&stranger, true);
  EXPECT_EQ(f.rule->GetNumConditions(), 2u);
  EXPECT_TRUE(kestrumtest::StopsWith([&] { f.rule->RemoveCondition(&stranger, false); }, "0473"));
  TaskRuleResult strangeResult(TaskRuleResult::Type_WalkToTarget);
  EXPECT_TRUE(kestrumtest::StopsWith([&] { f.rule->RemoveResult(&strangeResult, false); }, "0475"));

  f.rule->RemoveCondition(conditions[0], true);
  f.rule->RemoveCondition(conditions[2], true);
  delete conditions[0];
  delete conditions[2];
  auto* result = new TaskRuleResult(TaskRuleResult::Type_WalkToTarget);
  f.rule->AddResult(result);
  f.rule->RemoveResult(result, false);
  delete result;
  const std::string log = vantor::test::ReadFile(f.dir.File("Kestrum.log"));
  EXPECT_NE(log.find("0474: rule R1 has empty condition set!"), std::string::npos);
  EXPECT_NE(log.find("0476: task-rule R1 has an empty result set!"), std::string::npos);
}

TEST(TaskRule, StateTextsAndTaskStateQueries) {
  EXPECT_EQ(TaskRule::ConvertStrToState("Succeeded"), TaskRule::Succeeded);
  EXPECT_EQ(static_cast<int>(TaskRule::ConvertStrToState("")), 5);
  EXPECT_EQ(static_cast<int>(TaskRule::ConvertStrToState("running")), 5);

  struct Case {
    double state;
    bool success, failure;
  };
  for (const Case& c : {Case{2.7, true, false}, Case{3.5, false, true}, Case{1.5, false, false}}) {
    SCOPED_TRACE(c.state);
    RuleFixture f;
    auto* result = new TaskRuleResult(TaskRuleResult::Type_SetTaskState);
    result->SetParam(0, c.state);
    f.rule->AddResult(result);
    EXPECT_EQ(f.rule->IsATaskSuccessStateRule(), c.success);
    EXPECT_EQ(f.rule->IsATaskFailureStateRule(), c.failure);
  }
}

TEST(TaskRule, ValidationReportsMissingEntriesAndContradictoryResults) {
  RuleFixture f;
  f.rule->ConnectNodeRecursive();
  std::stringstream errors, warnings;
  f.rule->ValidateNodeRecursive(errors, warnings);
  EXPECT_EQ(errors.str(),
            "TaskRule \"R1\" does not contain any condition elements!\n"
            "TaskRule \"R1\" does not contain any result elements!\n");

  f.rule->AddCondition(new TaskRuleCondition(TaskRuleCondition::L0_PassAsTrue));
  for (double state : {2.5, 3.5}) {
    auto* result = new TaskRuleResult(TaskRuleResult::Type_SetTaskState);
    result->SetParam(0, state);
    f.rule->AddResult(result);
  }
  f.rule->ConnectNodeRecursive();
  std::stringstream errors2;
  f.rule->ValidateNodeRecursive(errors2, warnings);
  EXPECT_EQ(errors2.str(),
            "TaskRule \"R1\" cannot contain both success and failure state result elements!\n");
  EXPECT_TRUE(warnings.str().empty());
  // The entries became node children named after their positions.
  ASSERT_EQ(f.rule->GetNumChildrenNodes(), 3u);
  EXPECT_EQ(f.rule->GetNodeChild(2)->GetNodeName(), "1_SetTaskState");
}
