// The gait module's set-up: parameter defaults, styles and cycles, the target without a scene,
// the stance pose and the drawing groups.
#include <memory>

#include <gtest/gtest.h>

#include "GaitTestSupport.h"
#include "Motion/Walk/GaitCycle.h"
#include "Motion/Walk/GaitModule.h"
#include "tests/support/FatalMessages.h"

namespace {

const double kModuleFront[3] = {0, -1, 0};
const double kModuleUp[3] = {0, 0, 1};

TEST(GaitModuleTest, DefaultsStylesAndUniqueCycles) {
  GaitModule module(nullptr);
  EXPECT_EQ(module.GetParameter(GaitModule::StepLength), -1.0);
  EXPECT_EQ(module.GetParameter(GaitModule::Velocity), 1.35);
  EXPECT_NEAR(module.GetParameter(GaitModule::MaxTurnPerStep), 70.0 / 180.0 * gaittest::kPi, 1e-15);
  EXPECT_EQ(module.GetParameter(GaitModule::StopDistance), 0.35);
  module.SetParameter(GaitModule::Velocity, 0.9);
  EXPECT_EQ(module.GetParameter(GaitModule::Velocity), 0.9);
  ASSERT_NE(module.GetCycleGenerator(), nullptr);

  GaitCycle* walk = new GaitCycle("gait_Norvak", nullptr, kModuleFront, kModuleUp, kModuleUp);
  GaitCycle* stairs =
      new GaitCycle("stairDescentMax_Trumov", nullptr, kModuleFront, kModuleUp, kModuleUp);
  module.AddGaitCycle(walk);
  module.AddGaitCycle(stairs);
  EXPECT_EQ(module.GetGaitCycle(GaitModule::Gait_Norvak), walk);
  EXPECT_EQ(module.GetGaitCycle(GaitModule::StairDescentMax_Trumov), stairs);
  EXPECT_EQ(module.GetGaitCycle(GaitModule::StairAscend_Sestrani), nullptr);
  EXPECT_EQ(module.GetGaitCycle(9), nullptr);
  EXPECT_EQ(module.GetGaitCycle(-1), nullptr);
  // Graph, path, marker, then the cycles' groups.
  ASSERT_EQ(module.GetOsgGraphics()->getNumChildren(), 5u);
  EXPECT_EQ(module.GetOsgGraphics()->getChild(3), walk->GetOsgRepresentation());
  EXPECT_EQ(module.GetOsgGraphics()->getNodeMask(), 0x800000u);
  EXPECT_EQ(module.GetOsgGraphics()->getChild(0)->getNodeMask(), 0u);
  module.SetVisibleGraph(true);
  EXPECT_EQ(module.GetOsgGraphics()->getChild(0)->getNodeMask(), ~0u);

  GaitCycle twin("gait_Norvak", nullptr, kModuleFront, kModuleUp, kModuleUp);
  EXPECT_TRUE(kestrumtest::StopsWith([&] { module.AddGaitCycle(&twin); }, "0251"));
  EXPECT_EQ(module.GetNumGaitCycles(), 2u);
}

TEST(GaitModuleTest, TargetNeedsASceneAndStanceIsACopy) {
  GaitModule module(nullptr);
  double target[3] = {1, 2, 3};
  module.SetTargetPos(target);
  EXPECT_EQ(module.GetTargetPos()[0], 0.0);
  EXPECT_EQ(module.GetTargetMarker()->getMatrix(), osg::Matrixd());
  EXPECT_EQ(module.GetTargetMarker()->getNodeMask(), 0u);
  EXPECT_EQ(target[2], 3.0);

  std::unique_ptr<DataConfiguration> legs(gaittest::MakeLegs());
  module.SetStanceData(legs.get());
  ASSERT_NE(module.GetStanceData(), nullptr);
  EXPECT_NE(module.GetStanceData(), legs.get());
  EXPECT_EQ(module.GetStanceData()->GetNumJoints(), legs->GetNumJoints());
  module.SetStanceData(legs.get());
  module.Reset();
  EXPECT_FALSE(module.IsWalking());
  EXPECT_FALSE(module.GetHasPathChanged());
}

}  // namespace
