// The humanoid reader fills the gait module: the data set's walking style as a 101-frame cycle,
// the generator's configurations, the user model's gait values; a cycle without swing times
// stops the reading.
#include <memory>

#include <gtest/gtest.h>

#include "Human/Model/HumanModel.h"
#include "Motion/Walk/GaitCycle.h"
#include "Motion/Walk/GaitCycleGenerator.h"
#include "Motion/Walk/GaitModule.h"
#include "tests/Human/Model/HumanModelTestSupport.h"

namespace {

TEST(GaitHumanoidTest, TheDataSetHumanHasItsWalkingStyle) {
  humantest::HumanWorld world;
  std::unique_ptr<HumanModel> human = humantest::BuildHuman();
  GaitModule* module = human->GetGaitModule();
  ASSERT_NE(module, nullptr);
  GaitCycle* cycle = module->GetGaitCycle(GaitModule::Gait_Norvak);
  ASSERT_NE(cycle, nullptr);
  EXPECT_EQ(cycle->GetNumCycleData(), 101u);
  EXPECT_NE(cycle->GetIKChainAnalytic(true), nullptr);
  EXPECT_GT(cycle->GetStepLength(true), 0.4);
  EXPECT_EQ(module->GetCycleGenerator()->GetNumConfigurations(), 2u);
  EXPECT_EQ(module->GetCycleGenerator()->GetConfiguration("swingHeel_normal")->GetNumPoints(), 5u);
  // The user model's values reach the module when set.
  for (int p = 0; p < 3; ++p) {
    const double value = human->GetGaitParameter(HumanModel::GaitParameter(p));
    if (value > 0.0) {
      EXPECT_EQ(module->GetParameter(GaitModule::Parameter(p)), value) << p;
    }
  }
}

TEST(GaitHumanoidTest, ACycleWithoutSwingTimesIsFatal) {
  humantest::HumanWorld world;
  const std::string edited = humantest::EditedCopy(humantest::kHumanoid, "NoSwing.xml",
                                                   "<dataSwingTimes", "<dataSwingTimesX");
  EXPECT_TRUE(humantest::StopsWith([&] { humantest::BuildHuman(edited); }, "0274"));
}

}  // namespace
