/*
 * Checks how scene rules test their conditions and apply their results to dof chains, dofs and
 * collision geometries. The tests that run updates build a door or drawer mechanism, hand rules to
 * the scene, call Connect to link the tree and then Update, and afterwards read application counts
 * or the state of the mechanism. Rules take their turn in the order they were added, so a later
 * one works on what an earlier one has just changed. The remaining tests cover the bookkeeping:
 * naming and numbering of entries, their removal along with the nodes they refer to, and unique
 * rule names.
 */
#include <functional>
#include <string>
#include <type_traits>
#include <utility>

#include <gtest/gtest.h>
#include <ode/ode.h>

#include "MechanismFixture.h"
#include "Scene/SceneModelRule.h"
#include "Scene/SceneModelRuleCondition.h"
#include "Scene/SceneModelRuleResult.h"
#include "tests/support/FatalMessages.h"

using scenetest::MechanismTest;

namespace {

typedef SceneModelRuleCondition Condition;
typedef SceneModelRuleResult Result;

// The rule's type is handed out by value, also from a constant rule.
static_assert(std::is_same_v<decltype(std::declval<const SceneModelRule&>().GetType()),
                             SceneModelRule::Type>);

// Element and parameter are set whatever the type, which is harmless because a type ignores slots
// it does not have; AlwaysTrue can thus be made with the defaults.
Condition* MakeCondition(Condition::Type type, KestrumNode* element = nullptr, double param = 0) {
  Condition* condition = new Condition(type);
  condition->SetElement(0, element);
  condition->SetParam(0, param);
  return condition;
}

// The second element matters to the collision results, which take a pair; the other types used
// here get by with the first element, the parameter or both.
Result* MakeResult(Result::Type type, KestrumNode* first = nullptr, KestrumNode* second = nullptr,
                   double param = 0) {
  Result* result = new Result(type);
  result->SetElement(0, first);
  result->SetElement(1, second);
  result->SetParam(0, param);
  return result;
}

}  // namespace

TEST(SceneModelRuleEntries, AreNamedByTheirPlaceAndRenumberedOnRemoval) {
  vantor::test::ScopedWorkDir dir;
  KestrumObject::Initialize();
  // Until a rule takes it, an entry has no place: its index is the largest 32-bit value and its
  // name starts with a question mark.
  Condition* loose = new Condition(Condition::AlwaysTrue);
  EXPECT_EQ(loose->GetName(), "?_AlwaysTrue");
  EXPECT_EQ(loose->GetIdx(), 0xFFFFFFFFu);
  EXPECT_EQ(loose->GetNumElements(), 0u);
  EXPECT_EQ(Condition(Condition::DofValueBiggerThanParam1).GetNumParams(), 1u);
  EXPECT_EQ(Result(Result::MoveableCannotCollideWithStatic).GetNumElements(), 2u);
  EXPECT_EQ(Result(Result::DofChainActivate).GetNumParams(), 0u);
  // Slots a type does not have are not written.
  loose->SetElement(0, loose);
  EXPECT_EQ(loose->GetElement(0), nullptr);

  SceneModelRule rule("r", SceneModelRule::AppliesAlways);
  Condition* first = new Condition(Condition::DofChainIsActive);
  Condition* middle = new Condition(Condition::DofChainIsNotActive);
  rule.AddCondition(first);
  rule.AddCondition(middle);
  rule.AddCondition(loose);
  EXPECT_EQ(first->GetName(), "0_DofChainIsActive");
  EXPECT_EQ(loose->GetName(), "2_AlwaysTrue");

  // The entries behind the removed one move up, so loose goes from index 2 to 1 and is renamed.
  // The removed entry keeps its old name, which is why both names begin with 1 here. It is no
  // longer the rule's, so the test deletes it.
  rule.RemoveCondition(middle, false);
  EXPECT_EQ(rule.GetNumConditions(), 2u);
  EXPECT_EQ(loose->GetIdx(), 1u);
  EXPECT_EQ(loose->GetName(), "1_AlwaysTrue");
  EXPECT_EQ(middle->GetName(), "1_DofChainIsNotActive");
  delete middle;

  Result* only = new Result(Result::DofChainDeactivate);
  rule.AddResult(only);
  EXPECT_EQ(only->GetName(), "0_DofChainDeactivate");
  rule.RemoveResult(only, false);
  delete only;
  EXPECT_NE(vantor::test::ReadFile(dir.File("Kestrum.log"))
                .find("WARNING 0464: scene-rule r has an empty result set!"),
            std::string::npos);
  // Even with true as second argument the removed entries stay alive and are left to the caller to
  // delete.
  rule.RemoveCondition(first, true);
  rule.RemoveCondition(loose, true);
  delete first;
  delete loose;
  EXPECT_NE(vantor::test::ReadFile(dir.File("Kestrum.log"))
                .find("WARNING 0463: scene-rule r has an empty condition set!"),
            std::string::npos);

  // These two were never added to the rule, and removing such an entry is a fatal error, with a
  // separate number for conditions and for results.
  Condition stranger(Condition::AlwaysTrue);
  Result outsider(Result::DofChainActivate);
  EXPECT_TRUE(kestrumtest::StopsWith([&] { rule.RemoveCondition(&stranger, false); }, "0459"));
  EXPECT_TRUE(kestrumtest::StopsWith([&] { rule.RemoveResult(&outsider, false); }, "0460"));
}

// Each condition type, tested in a scene update on the door standing open at 0.3 rad: the rule's
// application count tells whether it held.
TEST_F(MechanismTest, EachConditionTypeDecidesInASceneUpdate) {
  BuildDoor();
  std::unique_ptr<ObjectConfiguration> ajar(MakeConfiguration("ajar", {0.3}));
  m_hinge->ApplyConfiguration(ajar.get());
  ObjectDof* dof = m_hinge->GetDof(0);

  struct Case {
    Condition::Type type;
    KestrumNode* element;
    double param;
    bool holds;
  };
  // The comparisons use 0.2 and 0.4, on either side of the door's 0.3, so each type is seen both
  // to hold and to fail. In the wrong-class row the parameter is -1, which 0.3 would exceed, so it
  // is the element's class that makes it fail. The order of rows matters: the chain rows at 8 and
  // 9 are picked by index at the end.
  const Case cases[] = {
      {Condition::DofValueBiggerThanParam1, dof, 0.2, true},
      {Condition::DofValueBiggerThanParam1, dof, 0.4, false},
      {Condition::DofValueSmallerThanParam1, dof, 0.4, true},
      {Condition::DofValueSmallerThanParam1, dof, 0.2, false},
      {Condition::DofValueBiggerOrEqualToParam1, dof, 0.2, true},
      {Condition::DofValueBiggerOrEqualToParam1, dof, 0.4, false},
      {Condition::DofValueSmallerOrEqualToParam1, dof, 0.4, true},
      {Condition::DofValueSmallerOrEqualToParam1, dof, 0.2, false},
      {Condition::DofChainIsActive, m_hinge, 0, true},
      {Condition::DofChainIsNotActive, m_hinge, 0, false},
      {Condition::AlwaysTrue, nullptr, 0, true},
      // An element of the wrong class, or none, never holds.
      {Condition::DofValueBiggerThanParam1, m_hinge, -1, false},
      {Condition::DofChainIsNotActive, dof, 0, false},
      {Condition::DofChainIsNotActive, nullptr, 0, false},
  };
  std::vector<SceneModelRule*> rules;
  for (const Case& c : cases) {
    // The names run from r0 to r13, as a scene refuses a second rule of the same name. The rules
    // get no results, since the application count goes up on the conditions alone.
    SceneModelRule* rule =
        new SceneModelRule("r" + std::to_string(rules.size()), SceneModelRule::AppliesAlways);
    rule->AddCondition(MakeCondition(c.type, c.element, c.param));
    m_scene->AddRule(rule);
    rules.push_back(rule);
  }
  Connect();
  m_scene->Update();
  for (std::size_t i = 0; i < rules.size(); ++i)
    EXPECT_EQ(rules[i]->GetNumApplications(), cases[i].holds ? 1 : 0) << i;

  // A disabled chain turns the two chain conditions round.
  m_hinge->SetEnable(false);
  m_scene->Update();
  // Counts add up over updates: rule 8 held in the first and not in the second, so it stays at 1,
  // while rule 9 goes from 0 to 1.
  EXPECT_EQ(rules[8]->GetNumApplications(), 1);
  EXPECT_EQ(rules[9]->GetNumApplications(), 1);
}

// Each result type, applied by an always-true rule in a scene update.
TEST_F(MechanismTest, EachResultTypeActsInASceneUpdate) {
  BuildDoor();
  BuildDrawer();
  // A second chain between door and frame, so that activating it has the hinge chain to displace.
  ObjectDofChain* lift = MakeChain(
      "lift", m_door, m_frame, {MakeDof(ObjectDof::DT_Translational, 1, 0, 1, 0, 0, 1, 0, 0.2)});
  ObjectDof* hinge = m_hinge->GetDof(0);
  ObjectDof* slide = m_slide->GetDof(0);
  Connect();

  // The check runs after the update, when all results have been applied together, so no row may
  // undo what another one expects.
  struct Case {
    const char* what;
    Result* result;
    std::function<void()> check;
  };
  // The dof rows come after the rows that switch off the hinge and slide chains, so they also show
  // that parameters reach the ODE joint of a disabled chain. Setting one end of a range must leave
  // the other as it was: a rangeMin of 0.1 keeps the hinge's maximum at 100 degrees.
  const Case cases[] = {
      {"activate", MakeResult(Result::DofChainActivate, lift),
       [&] {
         EXPECT_TRUE(lift->IsEnabled());
         EXPECT_FALSE(m_hinge->IsEnabled());
         EXPECT_EQ(m_door->GetCurrentDofChain(), lift);
       }},
      {"deactivate", MakeResult(Result::DofChainDeactivate, m_slide),
       [&] {
         EXPECT_FALSE(m_slide->IsEnabled());
         EXPECT_EQ(m_drawer->GetCurrentDofChain(), nullptr);
       }},
      {"moveable-moveable", MakeResult(Result::MoveableCannotCollideWithMoveable, m_door, m_drawer),
       [&] {
         EXPECT_FALSE(m_door->GetGeometry(0)->CanCollideWith(m_drawer->GetGeometry(0)));
         EXPECT_FALSE(m_drawer->GetGeometry(0)->CanCollideWith(m_door->GetGeometry(0)));
       }},
      {"moveable-static", MakeResult(Result::MoveableCannotCollideWithStatic, m_drawer, m_cabinet),
       [&] { EXPECT_FALSE(m_drawer->GetGeometry(0)->CanCollideWith(m_cabinet->GetGeometry(0))); }},
      {"rangeMin", MakeResult(Result::DofSetParam_rangeMin, hinge, nullptr, 0.1),
       [&] {
         EXPECT_EQ(hinge->GetParam_rangeMin(), 0.1);
         EXPECT_NEAR(hinge->GetParam_rangeMax(), SimMath::ToRad(100), 1e-12);
         EXPECT_EQ(dJointGetHingeParam(hinge->GetOdeJoint(), dParamLoStop), 0.1);
       }},
      {"rangeMax", MakeResult(Result::DofSetParam_rangeMax, slide, nullptr, 0.25),
       [&] {
         EXPECT_EQ(slide->GetParam_rangeMin(), 0.0);
         EXPECT_EQ(dJointGetSliderParam(slide->GetOdeJoint(), dParamHiStop), 0.25);
       }},
      {"fResist", MakeResult(Result::DofSetParam_fResist, slide, nullptr, 7),
       [&] { EXPECT_EQ(dJointGetSliderParam(slide->GetOdeJoint(), dParamFMax), 7.0); }},
      {"velocSpring", MakeResult(Result::DofSetParam_velocSpring, hinge, nullptr, -0.5),
       [&] {
         EXPECT_EQ(hinge->GetParam_velocMotor(), -0.5);
         EXPECT_EQ(dJointGetHingeParam(hinge->GetOdeJoint(), dParamVel), -0.5);
       }},
  };
  for (const Case& c : cases) {
    // A rule without conditions counts as always true, so each of these is applied in the first
    // update.
    SceneModelRule* rule = new SceneModelRule(c.what, SceneModelRule::AppliesOnce);
    rule->AddResult(c.result);
    m_scene->AddRule(rule);
  }
  // Results whose elements are missing or of the wrong class do nothing.
  SceneModelRule* idle = new SceneModelRule("idle", SceneModelRule::AppliesOnce);
  // In turn: a dof where a chain is needed, a missing second element, and a chain where a dof is
  // needed.
  idle->AddResult(MakeResult(Result::DofChainActivate, hinge));
  idle->AddResult(MakeResult(Result::MoveableCannotCollideWithStatic, m_drawer, nullptr));
  idle->AddResult(MakeResult(Result::DofSetParam_rangeMax, m_hinge, nullptr, 3));
  m_scene->AddRule(idle);

  m_scene->Update();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    c.check();
  }
  // The rule counts as applied although none of its results had an effect.
  EXPECT_EQ(idle->GetNumApplications(), 1);
  EXPECT_NEAR(hinge->GetParam_rangeMax(), SimMath::ToRad(100), 1e-12);
}

TEST_F(MechanismTest, AppliesOnceRuleFiresOncePerResetAndLaterRulesSeeEarlierResults) {
  BuildDoor();
  ObjectDofChain* lift = MakeChain(
      "lift", m_door, m_frame, {MakeDof(ObjectDof::DT_Translational, 1, 0, 1, 0, 0, 1, 0, 0.2)});
  // The first rule activates the lift; the second, tested after it in the same update, sees it.
  SceneModelRule* once = new SceneModelRule("once", SceneModelRule::AppliesOnce);
  once->AddResult(MakeResult(Result::DofChainActivate, lift));
  SceneModelRule* always = new SceneModelRule("always", SceneModelRule::AppliesAlways);
  always->AddCondition(MakeCondition(Condition::DofChainIsActive, lift));
  always->AddResult(MakeResult(Result::DofSetParam_fResist, lift->GetDof(0), nullptr, 3));
  m_scene->AddRule(once);
  m_scene->AddRule(always);
  Connect();

  // The count of 10 shows that the second rule saw the lift active in the very first update; had
  // it noticed the switch one update late, it would have reached 9.
  for (int i = 0; i < 10; ++i) m_scene->Update();
  EXPECT_EQ(once->GetNumApplications(), 1);
  EXPECT_EQ(always->GetNumApplications(), 10);
  EXPECT_EQ(lift->GetDof(0)->GetParam_fResist(), 3.0);

  // The reset makes the once-rule ready again and restores the dof, not the chain switch.
  m_door->SetInitialDofChain(m_hinge);
  m_scene->Reset();
  EXPECT_EQ(once->GetNumApplications(), 0);
  EXPECT_EQ(always->GetNumApplications(), 0);
  EXPECT_EQ(lift->GetDof(0)->GetParam_fResist(), 0.0);
  EXPECT_TRUE(m_hinge->IsEnabled());
  // With its count back at 0 the once-rule fires again and switches the door from the hinge to the
  // lift a second time.
  m_scene->Update();
  EXPECT_EQ(once->GetNumApplications(), 1);
  EXPECT_TRUE(lift->IsEnabled());
}

TEST_F(MechanismTest, RuleEntriesGoAwayWithTheNodesTheyActOn) {
  BuildDoor();
  BuildDrawer();
  SceneModelRule* rule = new SceneModelRule("r", SceneModelRule::AppliesAlways);
  rule->AddCondition(MakeCondition(Condition::DofChainIsActive, m_slide));
  rule->AddCondition(MakeCondition(Condition::DofValueBiggerThanParam1, m_hinge->GetDof(0), 0.1));
  rule->AddResult(MakeResult(Result::DofChainDeactivate, m_slide));
  m_scene->AddRule(rule);
  Connect();
  // An entry hangs in the tree below its rule, and the node it acts on is a dependency parent
  // besides; the removal below relies on this second link.
  EXPECT_EQ(rule->GetCondition(0)->GetNodeParent(), rule);
  EXPECT_TRUE(rule->GetCondition(0)->HasDependencyParent(m_slide));

  // Flagging only marks the chain and what is below it; CleanUp then carries out the removal and
  // takes along the entries that depend on it.
  m_slide->setFlagRemovedRecursive();
  KestrumNode::CleanUp();
  // The condition on the hinge's dof survives and moves from index 1 to 0. The assertion ends the
  // test early if none is left, before the entry is read.
  ASSERT_EQ(rule->GetNumConditions(), 1u);
  EXPECT_EQ(rule->GetCondition(0)->GetName(), "0_DofValueBiggerThanParam1");
  EXPECT_EQ(rule->GetNumResults(), 0u);
  EXPECT_EQ(m_drawer->GetNumDofChains(), 0u);

  std::stringstream errors, warnings;
  // Having lost its only result, the rule is reported as an error, while the remaining condition
  // adds none.
  rule->ValidateNodeRecursive(errors, warnings);
  EXPECT_EQ(errors.str(), "SceneModelRule \"r\" does not contain any result elements!\n");
}

TEST_F(MechanismTest, DuplicateRuleNameInASceneIsFatal) {
  m_scene->AddRule(new SceneModelRule("twin", SceneModelRule::AppliesAlways));
  SceneModelRule* twin = new SceneModelRule("twin", SceneModelRule::AppliesOnce);
  EXPECT_TRUE(kestrumtest::StopsWith([&] { m_scene->AddRule(twin); },
                                     "0483: duplicate scene rule name \"twin\" detected!"));
  KestrumNode::DeleteDetachedTree(twin);  // the refused rule stays the caller's
  // The name still leads to the first rule, at index 0, so the refused one has not replaced it.
  EXPECT_EQ(m_scene->GetRule("twin"), m_scene->GetRule(0u));
  EXPECT_EQ(m_scene->GetRule("none"), nullptr);
}
