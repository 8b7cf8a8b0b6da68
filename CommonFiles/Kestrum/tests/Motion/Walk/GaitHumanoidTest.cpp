// The humanoid reader fills the gait module: the data set's walking style as a 101-frame cycle,
// the generator's configurations, the user model's gait values; a cycle without swing times
// stops the reading.
#include <algorithm>
#include <cmath>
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
  // The stair styles: every one a full cycle with both steps and their starts.
  for (int style = GaitModule::StairAscend_Sestrani; style <= GaitModule::StairDescentMax_Trumov;
       ++style) {
    GaitCycle* stairs = module->GetGaitCycle(style);
    ASSERT_NE(stairs, nullptr) << style;
    EXPECT_EQ(stairs->GetNumCycleData(), 101u) << style;
    EXPECT_GT(stairs->GetStepLength(true), 0.1) << style;
    EXPECT_GT(stairs->GetNumStepData(GaitData::Left), 0u) << style;
    EXPECT_LT(stairs->GetPivotStart(true), 101u) << style;
    EXPECT_LT(stairs->GetPivotStart(false), 101u) << style;
  }
  // Steeper stairs bend the knee further in swing.
  auto kneePeak = [&](int style) {
    double peak = -10.0;
    GaitCycle* c = module->GetGaitCycle(style);
    for (unsigned i = 0; i < c->GetNumCycleData(); ++i)
      peak =
          std::max(peak, std::fabs(c->GetCycleData(i)->GetGaitAngle(GaitData::LeftKnee_sagittal)));
    return peak;
  };
  EXPECT_LT(kneePeak(GaitModule::StairAscentMin_Trumov),
            kneePeak(GaitModule::StairAscentNormal_Trumov));
  EXPECT_LT(kneePeak(GaitModule::StairAscentNormal_Trumov),
            kneePeak(GaitModule::StairAscentMax_Trumov));
  EXPECT_GT(kneePeak(GaitModule::StairAscentNormal_Trumov), kneePeak(GaitModule::Gait_Norvak));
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
