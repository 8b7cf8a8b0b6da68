// The planner's classes that drive the simulated chair: the environment and its control bounds,
// propagation through the world with the occupancy grid, the goal disc and the validity checker.
#include <cmath>
#include <functional>
#include <memory>

#include <gtest/gtest.h>
#include <ode/ode.h>
#include <ompl/base/spaces/RealVectorStateSpace.h>
#include <ompl/control/SimpleSetup.h>
#include <ompl/control/spaces/RealVectorControlSpace.h>

#include "Foundation/SimPath.h"
#include "Motion/Wheelchair/WheelchairControlSpace.h"
#include "Motion/Wheelchair/WheelchairEnvironment.h"
#include "Motion/Wheelchair/WheelchairGoal.h"
#include "Motion/Wheelchair/WheelchairProjectionEvaluator.h"
#include "Motion/Wheelchair/WheelchairScopedState.h"
#include "Motion/Wheelchair/WheelchairSimpleSetup.h"
#include "Motion/Wheelchair/WheelchairState.h"
#include "Motion/Wheelchair/WheelchairStatePropagator.h"
#include "Motion/Wheelchair/WheelchairStateSpace.h"
#include "Motion/Wheelchair/WheelchairValidityChecker.h"
#include "Scene/ObjectGeometry.h"
#include "WheelchairWorld.h"
#include "tests/support/FatalMessages.h"

namespace wheelchairenvironmenttest {

using kestrumtest::StopsWith;

using Owned = WheelchairScopedState;

class WheelchairEnvironmentTest : public wheelchairtest::WheelchairWorld {
 protected:
  WheelchairEnvironment* Env() { return Planner()->GetEnvironment(); }
  WheelchairSimpleSetup* Ompl() { return Planner()->GetOmplSetup(); }
  WheelchairStateSpace* Space() { return Planner()->GetStateSpace(); }

  // Propagates the state for `steps` steps of 0.01 s under the control (left, right).
  void Drive(WheelchairState* state, double left, double right, int steps) {
    ompl::control::SpaceInformation* si = Ompl()->GetSetup()->getSpaceInformation().get();
    ompl::control::Control* control = si->allocControl();
    double* values = control->as<ompl::control::RealVectorControlSpace::ControlType>()->values;
    values[0] = left;
    values[1] = right;
    for (int i = 0; i < steps; ++i)
      Ompl()->GetStatePropagator()->propagate(state, control, 0.01, state);
    si->freeControl(control);
  }
};

TEST_F(WheelchairEnvironmentTest, SettingsNamesAndControls) {
  Build();
  WheelchairEnvironment* env = Env();
  EXPECT_EQ(env->world_, KestrumObject::GetOdeWorldGlobal());
  ASSERT_EQ(env->collisionSpaces_.size(), 1u);
  EXPECT_EQ(env->collisionSpaces_[0], KestrumObject::GetOdeSpaceGlobal());
  ASSERT_EQ(env->stateBodies_.size(), 1u);
  EXPECT_EQ(env->stateBodies_[0], m_chair->GetPartBase()->GetOdeBody());
  EXPECT_EQ(env->GetOdeTimeStep(), 0.01);
  EXPECT_EQ(env->minControlSteps_, 50u);
  EXPECT_EQ(env->maxControlSteps_, 500u);
  EXPECT_EQ(env->getControlDimension(), 2u);
  dGeomID floor = m_scene->GetStaticObject("floor")->GetGeometry(0u)->GetOdeGeom();
  dGeomID wheel = m_chair->GetPart("RearLeftWheel")->GetGeometry(0u)->GetOdeGeom();
  EXPECT_EQ(env->getGeomName(floor), "SceneModel");
  EXPECT_EQ(env->getGeomName(wheel), "WheelchairModel");
  // Without a human both controls range over [-60, 60].
  for (unsigned i = 0; i < 2; ++i) {
    EXPECT_EQ(Planner()->GetControlBoundMin(i), -60);
    EXPECT_EQ(Planner()->GetControlBoundMax(i), 60);
  }
  const auto bounds = Ompl()->GetControlSpace()->getBounds();
  EXPECT_EQ(bounds.low[1], -60);
  EXPECT_EQ(bounds.high[0], 60);

  // A side may give no force ([0, 0]); any other empty range is refused.
  const double noLeftMin[2] = {0, -30}, noLeftMax[2] = {0, 30};
  Planner()->SetControlBounds(noLeftMin, noLeftMax);
  EXPECT_EQ(Ompl()->GetControlSpace()->getBounds().high[0], 0);
  const double badMin[2] = {5, -1}, badMax[2] = {5, 1};
  EXPECT_TRUE(StopsWith([&] { Planner()->SetControlBounds(badMin, badMax); }, "0713"));
  const double reversedMin[2] = {1, -1}, reversedMax[2] = {-1, 1};
  EXPECT_TRUE(StopsWith([&] { Planner()->SetControlBounds(reversedMin, reversedMax); }, "0713"));
}

// The arms' strengths scale the push force; an arm without strength, or without a default to
// compare with, adds nothing instead of dividing by zero.
TEST_F(WheelchairEnvironmentTest, ControlBoundFromArmStrength) {
  const struct {
    double pull, pullDefault, push, pushDefault, bound;
  } table[] = {
      {100, 100, 80, 80, 60}, {50, 100, 80, 80, 45}, {0, 100, 80, 80, 30},   {0, 100, 0, 80, 0},
      {-1, -1, -1, -1, 0},    {10, 0, 10, 10, 30},   {200, 100, 80, 80, 90},
  };
  for (const auto& row : table)
    EXPECT_DOUBLE_EQ(WheelchairModel::ControlBoundFromStrength(row.pull, row.pullDefault, row.push,
                                                               row.pushDefault),
                     row.bound)
        << row.pull << " " << row.push;
}

// The contact joints that the latest collision pass attached to the chair's parts.
int ChairContactJoints(WheelchairModel* chair) {
  int count = 0;
  for (unsigned i = 0; i < chair->GetNumParts(); ++i) {
    dBodyID body = chair->GetPart(i)->GetOdeBody();
    for (int j = 0; j < dBodyGetNumJoints(body); ++j)
      if (dJointGetType(dBodyGetJoint(body, j)) == dJointTypeContact) ++count;
  }
  return count;
}

// A collision pass makes at most the chair's contact limit of contacts per touching pair.
TEST_F(WheelchairEnvironmentTest, ContactPassKeepsToTheChairsContactLimit) {
  Build();
  EXPECT_EQ(Env()->getMaxContacts(nullptr, nullptr), WheelchairEnvironment::kMaxContacts);
  // Sunk a little into the floor, the parts touch it at several points each.
  Place(0, 0, 0);
  double p[3];
  m_chair->GetPosAbs(p);
  p[2] -= 0.01;
  m_chair->SetTransform(p, nullptr);
  Env()->RunCollisionPass();
  const int withFour = ChairContactJoints(m_chair);
  m_chair->SetOdeMaxContacts(1);
  EXPECT_EQ(Env()->getMaxContacts(nullptr, nullptr), 1u);
  Env()->RunCollisionPass();
  const int withOne = ChairContactJoints(m_chair);
  EXPECT_GT(withOne, 0);
  EXPECT_LT(withOne, withFour);
}

TEST_F(WheelchairEnvironmentTest, ControlsPushTheRearWheelsForwards) {
  Build();
  for (unsigned i = 0; i < m_chair->GetNumParts(); ++i)
    dBodySetForce(m_chair->GetPart(i)->GetOdeBody(), 0, 0, 0);
  const double control[2] = {10, -20};
  Env()->applyControl(control);
  const dReal* left = dBodyGetForce(m_chair->GetPart("RearLeftWheel")->GetOdeBody());
  const dReal* right = dBodyGetForce(m_chair->GetPart("RearRightWheel")->GetOdeBody());
  EXPECT_NEAR(left[1], -10, 1e-9);
  EXPECT_NEAR(right[1], 20, 1e-9);
}

// Propagation steps the world: a still chair held above the floor falls even without a push;
// pushing both wheels drives it forwards (-y) along the floor. Each reached cell is marked.
TEST_F(WheelchairEnvironmentTest, PropagationDrivesTheChairAndMarksItsCells) {
  Build();
  WheelchairStatePropagator* propagator = Ompl()->GetStatePropagator();
  EXPECT_EQ(propagator->GetNumOccupyingElementsPerSide(), 100u);
  EXPECT_EQ(propagator->GetGraphics()->getNumChildren(), 10000u);
  Owned s(Space());
  s.Get()->ReadFrom(m_chair);
  const double standing = s.Get()->PosAbs()[2];
  s.Get()->PosAbs()[2] += 0.05;
  Drive(s.Get(), 0, 0, 1);
  EXPECT_LT(s.Get()->PosAbs()[2], standing + 0.05);
  EXPECT_LT(s.Get()->VelocityLinear(0)[2], 0);
  EXPECT_TRUE(s.Get()->GetFlags() & WheelchairState::F_CollisionEvaluated);
  EXPECT_TRUE(propagator->IsCellOccupied(50, 50));

  s.Get()->ReadFrom(m_chair);
  s.Get()->SetZeroTransform(m_chair);
  Drive(s.Get(), 60, 60, 50);
  EXPECT_LT(s.Get()->PosAbs()[1], -0.5);
  EXPECT_NEAR(s.Get()->PosAbs()[0], 0, 0.2);
  EXPECT_NEAR(s.Get()->PosAbs()[2], standing, 0.02);
  EXPECT_TRUE(s.Get()->GetFlags() & WheelchairState::F_CollisionFree);
  unsigned i = 0, j = 0;
  propagator->GetCell(s.Get()->PosAbs(), i, j);
  EXPECT_NEAR(i, 50, 2);
  EXPECT_GT(j, 54u);
  EXPECT_TRUE(propagator->IsCellOccupied(i, j));

  // Beyond the floor's box a position falls into an edge cell.
  const double far[3] = {20, -20, 0};
  propagator->GetCell(far, i, j);
  EXPECT_EQ(i, 0u);
  EXPECT_EQ(j, 99u);

  // A copy shares the marker grid: what one clears the other sees cleared.
  WheelchairStatePropagator copy(*propagator);
  EXPECT_EQ(copy.GetGraphics(), propagator->GetGraphics());
  EXPECT_EQ(copy.GetEnvironment(), propagator->GetEnvironment());
  EXPECT_TRUE(copy.IsCellOccupied(50, 50));
  copy.ResetOccupiedSpace();
  EXPECT_FALSE(propagator->IsCellOccupied(50, 50));
  propagator->ResetOccupiedSpace();
  EXPECT_FALSE(propagator->IsCellOccupied(50, 50));
}

TEST_F(WheelchairEnvironmentTest, GoalIsADiscOnTheFloor) {
  Build();
  WheelchairGoal* goal = Planner()->GetGoal();
  EXPECT_EQ(goal->GetToleranceRadius(), 0.5);
  EXPECT_EQ(goal->getThreshold(), 0.5);
  EXPECT_EQ(goal->GetOsgGraphics()->getName(), "Wheelchair goal graphics");
  const double at[3] = {1, 2, 3};
  goal->SetPos(at);
  EXPECT_NEAR(goal->GetPos()[2], 0, 1e-9);  // dropped onto the floor
  Owned a(Space()), b(Space());
  a.Get()->SetZeroTransform(m_chair);
  b.Get()->SetZeroTransform(m_chair);
  a.Get()->PosAbs()[0] = b.Get()->PosAbs()[0] = 1.0;
  a.Get()->PosAbs()[1] = b.Get()->PosAbs()[1] = 2.55;
  b.Get()->PosAbs()[2] = 1.0;
  const osg::Quat turned(2.0, osg::Vec3d(0, 0, 1));
  b.Get()->QuatAbs().w = turned.w();
  b.Get()->QuatAbs().z = turned.z();
  // Without an orientation, height and heading do not count.
  EXPECT_NEAR(goal->distanceGoal(a.Get()), 0.55, 1e-12);
  EXPECT_NEAR(goal->distanceGoal(b.Get()), 0.55, 1e-12);
  EXPECT_FALSE(goal->isSatisfied(a.Get()));
  goal->SetToleranceRadius(0.6);
  EXPECT_TRUE(goal->isSatisfied(a.Get()));
  // With one, the weighted quaternion difference is added.
  const double identity[4] = {1, 0, 0, 0};
  goal->SetQuat(identity, 2.0);
  EXPECT_TRUE(goal->GetUseOrientation());
  EXPECT_NEAR(goal->distanceGoal(a.Get()), 0.55, 1e-12);
  EXPECT_NEAR(goal->distanceGoal(b.Get()), 0.55 + 2.0 * (1 - turned.w()), 1e-12);
  goal->SetQuat(nullptr, 2.0);
  EXPECT_FALSE(goal->GetUseOrientation());
  goal->SetPos(nullptr);
  EXPECT_EQ(goal->GetPos()[0], 0);
}

// Along a path on the x axis: each failing test adds its bit; the path tests run on every call,
// the bounds and collision answer is kept in the state.
TEST_F(WheelchairEnvironmentTest, ValidityBits) {
  LoadFloor();
  AddStaticBox("wall", 0, 3, 0.5, 3, 0.2, 1, false);
  Build("");
  WheelchairValidityChecker* checker = Ompl()->GetStateValidityChecker();
  EXPECT_TRUE(checker->GetEnableCheckDistanceFromPath());
  EXPECT_EQ(checker->GetMaxDistanceFromPath(), 0.4);
  EXPECT_NEAR(checker->GetMaxOrientationFromPathDir(), M_PI * 25 / 180, 1e-15);
  SimPath path;
  const double p0[3] = {-4, 0, 0}, p1[3] = {4, 0, 0};
  path.AddRawPoint(p0);
  path.AddRawPoint(p1);
  path.GeneratePath(SimPath::GM_RawPoints, 1, false);
  checker->SetPath(&path);

  Owned good(Space()), bad(Space());
  Place(1, 0.2, M_PI / 2);  // facing +x, along the path
  good.Get()->ReadFrom(m_chair);
  EXPECT_EQ(checker->IsValid(good.Get()), 0u);
  EXPECT_TRUE(checker->isValid(good.Get()));
  Place(0, 3, 0);  // far from the path, facing -y, inside the wall
  bad.Get()->ReadFrom(m_chair);
  EXPECT_EQ(checker->IsValid(bad.Get()), 1u | 2u | 8u);
  bad.Get()->SetFlags(0);
  bad.Get()->VelocityLinear(0)[0] = 20;  // beyond its bounds as well
  EXPECT_EQ(checker->IsValid(bad.Get()), 1u | 2u | 4u | 8u);
  EXPECT_FALSE(checker->isValid(bad.Get()));
  // A copy checks against the same space and path with the same settings.
  const WheelchairValidityChecker copy(*checker);
  EXPECT_EQ(copy.GetPath(), &path);
  EXPECT_EQ(copy.IsValid(bad.Get()), 1u | 2u | 4u | 8u);
  EXPECT_EQ(copy.IsValid(good.Get()), 0u);

  // The cached answer stands, the path is asked again.
  EXPECT_EQ(
      good.Get()->GetFlags() & (WheelchairState::F_ValidityEvaluated | WheelchairState::F_Valid),
      WheelchairState::F_ValidityEvaluated | WheelchairState::F_Valid);
  good.Get()->PosAbs()[1] = 1.0;
  EXPECT_FALSE(checker->isValid(good.Get()));
  checker->SetEnableCheckDistanceFromPath(false);
  EXPECT_TRUE(checker->isValid(good.Get()));
  checker->SetPath(nullptr);
}

// The planner's classes refuse what they cannot work with.
TEST_F(WheelchairEnvironmentTest, RefusedConstructions) {
  Build();
  WheelchairModel chairWithoutBase;
  auto plain = std::make_shared<ompl::base::RealVectorStateSpace>(3);
  auto si = std::make_shared<ompl::control::SpaceInformation>(
      plain, std::make_shared<ompl::control::RealVectorControlSpace>(plain, 2));
  const struct {
    const char* message;
    std::function<void()> make;
  } cases[] = {
      {"0630", [&] { WheelchairEnvironment(nullptr, m_scene); }},
      {"0656", [&] { WheelchairEnvironment(m_chair, nullptr); }},
      {"0631", [&] { WheelchairGoal(&chairWithoutBase, si); }},
      {"0634", [&] { WheelchairProjectionEvaluator(&chairWithoutBase, plain.get()); }},
      {"0671", [&] { WheelchairValidityChecker checker(si.get()); }},
  };
  for (const auto& c : cases) EXPECT_TRUE(StopsWith(c.make, c.message)) << c.message;
}

}  // namespace wheelchairenvironmenttest
