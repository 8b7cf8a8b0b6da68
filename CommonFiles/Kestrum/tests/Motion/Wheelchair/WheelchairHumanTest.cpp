// The human in the wheelchair: control bounds from its arm strengths, the seated and push poses
// computed from the chair's points, the seat followed each frame, and the hands following the
// push rims while a planned motion plays back.
#include <cmath>
#include <memory>

#include <gtest/gtest.h>
#include <ode/ode.h>

#include "../../Human/Model/HumanModelTestSupport.h"
#include "Body/Bone.h"
#include "Body/BoneManager.h"
#include "Body/BonePoi.h"
#include "Body/DataConfiguration.h"
#include "Motion/Wheelchair/WheelchairGoal.h"
#include "Scene/ObjectPoi.h"
#include "Scene/ObjectPoiSet.h"
#include "WheelchairWorld.h"

namespace wheelchairhumantest {

class WheelchairHumanTest : public wheelchairtest::WheelchairWorld {
 protected:
  void SetUp() override {
    WheelchairWorld::SetUp();
    KestrumObject::SetSimulationLevel(1);
    m_human = humantest::BuildHuman();
  }
  void TearDown() override {
    m_human.reset();
    WheelchairWorld::TearDown();
    BoneHuman::SetCurrent(nullptr);
  }
  // The distance of a palm from the centre of its wheel's push rim, less the rim's radius.
  double PalmOffRim(bool left) {
    double palm[3];
    m_human->GetPoi(left ? BonePoi::LeftPalm : BonePoi::RightPalm)->GetPosAbs(palm);
    const char* set = left ? "PoiSet_RearLeftWheel_Grasp" : "PoiSet_RearRightWheel_Grasp";
    const double* top = m_chair->GetPartBase()->GetPoiSet(set)->GetPoi(0u)->GetPosAbsPtr();
    const double radius = left ? m_chair->GetPushRadiusLeft() : m_chair->GetPushRadiusRight();
    const double centre[3] = {top[0], top[1], top[2] - radius};
    return std::hypot(std::hypot(palm[0] - centre[0], palm[1] - centre[1]), palm[2] - centre[2]) -
           radius;
  }

  std::unique_ptr<HumanModel> m_human;
};

TEST_F(WheelchairHumanTest, SeatedHumanGetsItsPosesAndFollowsTheSeat) {
  ASSERT_NE(m_human, nullptr);
  Build();
  m_chair->SetHumanModel(m_human.get());
  ASSERT_NE(m_chair->GetSeatedPose(), nullptr);
  for (bool left : {true, false}) {
    EXPECT_EQ(m_chair->GetNumHandPoses(left), 20u);
    EXPECT_EQ(m_chair->GetHandPhase(left), 0.5);
    EXPECT_NEAR(m_chair->GetHandStrokeLength(left), 2 * 0.27 * std::sin(M_PI * 40 / 180), 1e-3);
  }
  // The default user pushes with the full force on both sides.
  for (unsigned i = 0; i < 2; ++i) {
    EXPECT_NEAR(Planner()->GetControlBoundMax(i), 60, 1e-9);
    EXPECT_NEAR(Planner()->GetControlBoundMin(i), -60, 1e-9);
  }
  // The legs stand on the foot rests, the hands at the back of their strokes (at the limit of the
  // default human's reach with the trunk kept upright, hence a looser bound).
  auto offTarget = [&](BonePoi::Id id, const char* setName, const char* poiName) {
    double at[3];
    m_human->GetPoi(id)->GetPosAbs(at);
    const double* target =
        m_chair->GetPartBase()->GetPoiSet(setName)->GetPoi(poiName)->GetPosAbsPtr();
    return std::hypot(std::hypot(at[0] - target[0], at[1] - target[1]), at[2] - target[2]);
  };
  EXPECT_LT(offTarget(BonePoi::LeftHeel, "PoiSet_FootRests", "LeftHeel"), 0.03);
  EXPECT_LT(offTarget(BonePoi::RightToes, "PoiSet_FootRests", "RightToes"), 0.03);
  EXPECT_LT(offTarget(BonePoi::LeftPalm, "PoiSet_RearLeftWheel_Grasp_Strict_Back", "LeftPalm"),
            0.08);
  EXPECT_LT(offTarget(BonePoi::RightPalm, "PoiSet_RearRightWheel_Grasp_Strict_Back", "RightPalm"),
            0.08);
  // A reset shows the seated pose again after another pose.
  m_human->ApplyConfigurationComfort();
  m_chair->Reset();
  EXPECT_LT(offTarget(BonePoi::LeftHeel, "PoiSet_FootRests", "LeftHeel"), 0.03);

  // The human's root follows the seat when the chair moves.
  Place(1.5, -1, 0.7);
  double before[3], after[3];
  m_human->GetPoi(BonePoi::LeftPalm)->GetPosAbs(before);
  Place(2.5, -1, 0.7);
  m_human->GetPoi(BonePoi::LeftPalm)->GetPosAbs(after);
  EXPECT_NEAR(after[0] - before[0], 1.0, 1e-6);
  EXPECT_NEAR(after[1] - before[1], 0, 1e-6);
}

// Playback moves the chair; each hand stays on its push rim while its place in the stroke follows
// the wheel, and returns to the back of the stroke pose by pose when it reaches the front.
TEST_F(WheelchairHumanTest, HandsFollowThePushRimsDuringPlayback) {
  ASSERT_NE(m_human, nullptr);
  WheelchairPlanner::SetRandomSeed(5);
  Build();
  m_chair->SetHumanModel(m_human.get());
  const double at[3] = {0, -2.5, 0};
  Planner()->GetGoal()->SetPos(at);
  ASSERT_TRUE(Planner()->PrepareForSolving(0));
  // The search leaves the human's bodies as they were.
  const dBodyID hand = m_human->GetBoneManager()->GetBone(Bone::LeftHand)->GetOdeBody();
  const double handBefore[3] = {dBodyGetPosition(hand)[0], dBodyGetPosition(hand)[1],
                                dBodyGetPosition(hand)[2]};
  ASSERT_TRUE(Planner()->Solve(10));
  for (int k = 0; k < 3; ++k) EXPECT_EQ(dBodyGetPosition(hand)[k], handBefore[k]);
  Planner()->ResetStatus();
  Planner()->PlaySolutionStart();
  double worst[2] = {0, 0};
  bool phaseMoved[2] = {false, false};
  bool sawReturnStroke = false;
  while (Planner()->IsPlayingSolution()) {
    m_chair->Update();
    for (int side = 0; side < 2; ++side) {
      worst[side] = std::max(worst[side], std::fabs(PalmOffRim(side == 0)));
      if (m_chair->GetHandPhase(side == 0) != 0.5) phaseMoved[side] = true;
    }
    if (m_chair->GetNumPendingHandPoses(true) > 0) sawReturnStroke = true;
    Planner()->PlaySolutionNextFrame();
  }
  EXPECT_TRUE(phaseMoved[0]);
  EXPECT_TRUE(phaseMoved[1]);
  EXPECT_TRUE(sawReturnStroke);
  // Within 10 cm: the poses between the stroke's ends interpolate joint angles and so cut a
  // little inside the rim's arc.
  EXPECT_LT(worst[0], 0.1);
  EXPECT_LT(worst[1], 0.1);
  double p[3];
  m_chair->GetPosAbs(p);
  EXPECT_LT(p[1], -1.5);
}

}  // namespace wheelchairhumantest
