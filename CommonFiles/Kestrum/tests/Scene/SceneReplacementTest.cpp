// A simulation replacing its scene model while that scene holds chains, pooled configurations
// and rules that point at its dofs, chains and objects, as the editor does on "New" and on each
// scene load.
#include <gtest/gtest.h>

#include <cstdint>

#include "MechanismFixture.h"
#include "Scene/SceneModelRule.h"
#include "Scene/SceneModelRuleCondition.h"
#include "Scene/SceneModelRuleResult.h"
#include "Simulation/Tasks/TaskManager.h"

namespace scenetest {
namespace {

class SceneReplacementTest : public MechanismTest {
 protected:
  void SetUp() override {
    MechanismTest::SetUp();
    UseSimulationScene();
  }

  // Door and drawer with a rule that tests the hinge and acts on both mechanisms.
  void BuildMechanismsAndRule() {
    BuildDoor();
    BuildDrawer();
    auto* rule = new SceneModelRule("lock", SceneModelRule::AppliesAlways);
    auto* condition =
        new SceneModelRuleCondition(SceneModelRuleCondition::DofValueBiggerThanParam1);
    condition->SetElement(0, m_hinge->GetDof(0));
    rule->AddCondition(condition);
    auto* chainTest = new SceneModelRuleCondition(SceneModelRuleCondition::DofChainIsActive);
    chainTest->SetElement(0, m_slide);
    rule->AddCondition(chainTest);
    auto* result = new SceneModelRuleResult(SceneModelRuleResult::MoveableCannotCollideWithStatic);
    result->SetElement(0, m_drawer);
    result->SetElement(1, m_frame);
    rule->AddResult(result);
    m_scene->AddRule(rule);
    Connect();
  }
};

TEST_F(SceneReplacementTest, TheSimulationHoldsTheSceneTheTestBuildsIn) {
  ASSERT_NE(m_scene, nullptr);
  EXPECT_EQ(m_sim->GetSceneModel(), m_scene);
  BuildMechanismsAndRule();
  EXPECT_EQ(m_scene->GetNodeParent(), m_sim);
  EXPECT_EQ(m_scene->GetNumDofChains(), 2u);
  EXPECT_EQ(m_hinge->GetDof(0)->GetNodeParent(), m_hinge);
}

TEST_F(SceneReplacementTest, ReplacingASceneWithMechanismsAndRulesLeavesAnEmptyWorkingScene) {
  for (int round = 0; round < 2; ++round) {
    BuildMechanismsAndRule();
    // The old scene is gone before the new one is made, which may take its address: the serial
    // tells them apart.
    const std::uint64_t before = m_scene->GetSerial();
    m_sim->CreateSceneModel();
    m_scene = m_sim->GetSceneModel();
    ASSERT_NE(m_scene, nullptr);
    EXPECT_NE(m_scene->GetSerial(), before);
    EXPECT_EQ(m_scene->GetNumMoveableObjects(), 0u);
    EXPECT_EQ(m_scene->GetNumRules(), 0u);
    // The new scene and a fresh task manager are the simulation's models; nothing of the old
    // scene stays in the tree.
    ASSERT_EQ(m_sim->GetNumChildrenNodes(), 2u) << round;
    EXPECT_EQ(m_sim->GetNodeChild(0), m_scene);
    EXPECT_EQ(m_sim->GetNodeChild(1), m_sim->GetTaskManager());
    EXPECT_TRUE(m_sim->GetOsgRepresentation()->containsNode(m_scene->GetOsgSceneModelRoot()));
  }
  // The new scene works: a rule removed from it goes through the deferred deletion.
  BuildMechanismsAndRule();
  m_scene->GetRule(0u)->SetToBeDeleted(false);
  Connect();
  EXPECT_EQ(m_scene->GetNumRules(), 0u);
  m_sim->Update();
}

}  // namespace
}  // namespace scenetest
