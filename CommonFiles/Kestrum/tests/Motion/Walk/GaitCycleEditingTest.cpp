// Reshaping a built cycle: step-length changes in place and on copies, noise, bumps and filters
// on leg angles, and blending an outside pose into the cycle. Every case works on a working copy
// of the standard human's walking style.
#include <cmath>
#include <cstdlib>
#include <deque>
#include <memory>
#include <vector>

#include <gtest/gtest.h>

#include "Foundation/SimRandom.h"
#include "Human/Model/HumanModel.h"
#include "Motion/Walk/GaitCycle.h"
#include "Motion/Walk/GaitModule.h"
#include "tests/Human/Model/HumanModelTestSupport.h"

namespace {

class GaitCycleEditingTest : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    world = new humantest::HumanWorld();
    human = humantest::BuildHuman().release();
  }
  static void TearDownTestSuite() {
    delete human;
    delete world;
  }
  void SetUp() override {
    GaitCycle* style = human->GetGaitModule()->GetGaitCycle(GaitModule::Gait_Norvak);
    cycle.reset(new GaitCycle("working", style));
    n = cycle->GetNumCycleData();
  }
  double Angle(unsigned frame, GaitData::GaitAngle a) const {
    return cycle->GetCycleData(frame % n)->GetGaitAngle(a);
  }
  std::vector<double> Angles(GaitData::GaitAngle a) const {
    std::vector<double> out;
    for (unsigned i = 0; i < n; ++i) out.push_back(Angle(i, a));
    return out;
  }

  static humantest::HumanWorld* world;
  static HumanModel* human;
  std::unique_ptr<GaitCycle> cycle;
  unsigned n = 0;
};
humantest::HumanWorld* GaitCycleEditingTest::world = nullptr;
HumanModel* GaitCycleEditingTest::human = nullptr;

const GaitData::GaitAngle kKnee = GaitData::LeftKnee_sagittal;

TEST_F(GaitCycleEditingTest, StepLengthChangesAtTheHeelStrikeOnly) {
  const unsigned strike = cycle->GetIdxSwingEnd(true);
  const double step = cycle->GetCycleData(strike)->GetCurrentStep();
  const std::vector<double> before = Angles(kKnee);

  cycle->ChangeStepLength(GaitData::Left, 1.0);
  EXPECT_EQ(Angles(kKnee), before);

  cycle->ChangeStepLength(GaitData::Left, 0.8);
  EXPECT_NEAR(cycle->GetCycleData(strike)->GetCurrentStep(), 0.8 * step, 0.03);
  // The stored lengths stay; the stance of the own swing start is untouched.
  EXPECT_EQ(cycle->GetStepLength(GaitData::Left),
            human->GetGaitModule()->GetGaitCycle(0)->GetStepLength(GaitData::Left));
  EXPECT_EQ(Angle(cycle->GetIdxSwingStart(true), kKnee), before[cycle->GetIdxSwingStart(true)]);
}

TEST_F(GaitCycleEditingTest, ASmallerStepIsMadeOnCopies) {
  struct Case {
    double factor;
    bool shorter;
  };
  for (const Case& c : {Case{0.6, true}, Case{1.5, false}}) {
    SetUp();
    const unsigned strike = cycle->GetIdxSwingEnd(true);
    const double step = cycle->GetCycleData(strike)->GetCurrentStep();
    unsigned first = 0, last = 0;
    std::deque<GaitData*> copies = cycle->GenerateSmallerStepData(true, c.factor, first, last);
    ASSERT_FALSE(copies.empty()) << c.factor;
    // The copies stand for first..last-1; the heel strike lies inside.
    EXPECT_TRUE(cycle->IsIdxInsideRegion(first, last, strike));
    EXPECT_EQ(copies.size(), (last + n - first) % n) << c.factor;
    GaitData* atStrike = copies[(strike + n - first) % n];
    if (c.shorter) {
      EXPECT_NEAR(atStrike->GetCurrentStep(), 0.6 * step, 0.03);
    } else {
      EXPECT_NEAR(atStrike->GetCurrentStep(), step, 0.01);
    }
    // The cycle's own heel strike keeps its step.
    EXPECT_NEAR(cycle->GetCycleData(strike)->GetCurrentStep(), step, 0.01);
    for (GaitData* copy : copies) delete copy;
  }
}

TEST_F(GaitCycleEditingTest, NoiseUsesTheMagnitudesGivenAndPulsesPeakInTheMiddle) {
  std::vector<GaitData::GaitAngle> angles = {kKnee};
  const std::vector<double> before = Angles(kKnee);
  SimRandom::Seed(7);
  // Minimum above the (absolute) maximum: every offset is 0.02 exactly.
  cycle->AddNoise(angles, 10, 20, 0.05, -0.02);
  for (unsigned i = 10; i <= 20; ++i)
    EXPECT_NEAR(std::fabs(Angle(i, kKnee) - before[i]), 0.02, 1e-12) << i;
  EXPECT_EQ(Angle(21, kKnee), before[21]);

  cycle->AddGaussianPulse(angles, 30, 40, 0.1);
  EXPECT_NEAR(Angle(35, kKnee) - before[35], 0.1, 1e-12);
  EXPECT_LT(Angle(30, kKnee) - before[30], 0.02);
  EXPECT_EQ(Angle(41, kKnee), before[41]);
}

TEST_F(GaitCycleEditingTest, FiltersWrapPastTheLastFrameAndNeedOddWindows) {
  std::vector<GaitData::GaitAngle> angles = {kKnee};
  // A spike on the first frame is removed by a median over a range that wraps.
  const double plain = Angle(0, kKnee);
  cycle->GetCycleData(0u)->SetGaitAngle(kKnee, plain + 0.3);
  cycle->ApplyFilter(angles, int(n) - 2, 2, 0, 3);
  EXPECT_LT(std::fabs(Angle(0, kKnee) - plain), 0.05);

  // A moving average of a straight run keeps it.
  const std::vector<double> before = Angles(kKnee);
  cycle->ApplyFilter(angles, 40, 40, 1, 1);
  EXPECT_NEAR(Angle(40, kKnee), before[40], 1e-12);

  EXPECT_TRUE(humantest::StopsWith([&] { cycle->ApplyFilter(angles, 10, 20, 0, 6); }, "0277"));
}

TEST_F(GaitCycleEditingTest, AnOutsidePoseIsBlendedIn) {
  GaitData outside(cycle->GetCycleData(50u));
  const double value = Angle(50, kKnee);
  const std::vector<double> before = Angles(kKnee);
  cycle->InjectDataToCycle_dataMix(&outside, 10, 4, 3);
  // Frame 10 takes the outside pose; the next frames drift back to their own.
  EXPECT_NEAR(Angle(10, kKnee), value, 1e-9);
  EXPECT_NEAR(Angle(12, kKnee), (value + before[12]) / 2, 0.01);
  EXPECT_EQ(Angle(14, kKnee), before[14]);
  // Frames before it come back from the outside pose: frame 8 two thirds of the way.
  EXPECT_NEAR(Angle(8, kKnee), value + (before[8] - value) * 2 / 3, 0.01);

  SetUp();
  const double end = Angle(7, kKnee);
  cycle->InjectDataToCycle_firstLastInterpolation(&outside, 10, 4, 3);
  EXPECT_NEAR(Angle(10, kKnee), value, 1e-9);
  // Halfway between the outside pose and frame 7's old pose.
  EXPECT_NEAR(Angle(12, kKnee), (value + end) / 2, 0.01);
}

}  // namespace
