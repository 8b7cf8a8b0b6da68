// Whether the loaded scenario walks the human: the sample scenarios with and without a walk.
#include <gtest/gtest.h>

#include "ScenarioFixture.h"

TEST(GaitScenario, OnlyAScenarioWithAWalkResultCounts) {
  scenariotest::KitchenSimulation f;
  EXPECT_FALSE(f.sim->ContainsGaitTypeScenario());  // an empty task manager
  ASSERT_TRUE(f.Load("Data/Scenarios/WalkToTable.xml"));
  EXPECT_TRUE(f.sim->ContainsGaitTypeScenario());
  ASSERT_TRUE(f.Load("Data/Scenarios/OpenDoor.xml"));
  EXPECT_FALSE(f.sim->ContainsGaitTypeScenario());
}
