// The planner's state of the chair: writing it into the chair and reading it back, its layout and
// bounds, its cached test flags, the floor-keeping sampler, the floor projection and the
// collision rule.
#include <cmath>
#include <fstream>
#include <memory>
#include <string>

#include <gtest/gtest.h>
#include <ode/ode.h>
#include <ompl/base/ProjectionEvaluator.h>
#include <ompl/base/spaces/RealVectorStateSpace.h>

#include "Foundation/OrientedBoundingBox.h"
#include "Foundation/SimMath.h"
#include "Motion/Wheelchair/WheelchairScopedState.h"
#include "Motion/Wheelchair/WheelchairState.h"
#include "Motion/Wheelchair/WheelchairStateSampler.h"
#include "Motion/Wheelchair/WheelchairStateSpace.h"
#include "Scene/ObjectGeometry.h"
#include "TestSupport.h"
#include "WheelchairWorld.h"
#include "tests/support/FatalMessages.h"

namespace wheelchairstatetest {

using kestrumtest::StopsWith;

// A state allocated by the space and freed with it.
using OwnedState = WheelchairScopedState;

// Space() reaches the state space through the planner, so the tests here call it only after
// Build().
class WheelchairStateTest : public wheelchairtest::WheelchairWorld {
 protected:
  WheelchairStateSpace* Space() { return Planner()->GetStateSpace(); }
};

// A state with turned wheels, a swivelled fork (the one loaded turned 30 degrees) and moving
// parts, written into the chair, reads back the same; the written joint angles are what the
// joints measure.
TEST_F(WheelchairStateTest, WrittenStateReadsBackTheSame) {
  Build();
  // Two separate states, so the chair is the only link between them: what `read` ends up with can
  // only have come through WriteTo and ReadFrom.
  OwnedState written(Space()), read(Space());
  WheelchairState* s = written.Get();
  // Fills in the whole state first. The lines below then replace x, y, the rotation, the angles
  // and the velocities, while the height stays as set here.
  s->SetZeroTransform(m_chair);
  const osg::Quat turn(0.8, osg::Vec3d(0, 0, 1));
  s->PosAbs()[0] = 1.5;
  s->PosAbs()[1] = -0.5;
  s->QuatAbs().w = turn.w();
  s->QuatAbs().x = turn.x();
  s->QuatAbs().y = turn.y();
  s->QuatAbs().z = turn.z();
  // Gives -0.15, -0.05, 0.05, 0.15, 0.25 and 0.35: both signs, no zero and no repeats, so a
  // swapped joint or a flipped sign shows up. There are six angles for seven parts because the
  // frame is the base and has no joint; angle j belongs to part j + 1.
  for (unsigned j = 0; j < 6; ++j) s->LocalAngle(j) = 0.1 * (j + 1) - 0.25;
  for (unsigned i = 0; i < 7; ++i)
    for (int k = 0; k < 3; ++k) {
      // The values differ between the axes of one part and between parts on the same axis, so
      // mixed-up indices are noticed. The last part's angular z, for example, is -0.02 * (6 + 4) =
      // -0.2.
      s->VelocityLinear(i)[k] = 0.01 * (i + k);
      s->VelocityAngular(i)[k] = -0.02 * (i + 2 * k);
    }
  s->WriteTo(m_chair);
  read.Get()->ReadFrom(m_chair);
  for (int k = 0; k < 3; ++k) EXPECT_NEAR(read.Get()->PosAbs()[k], s->PosAbs()[k], 1e-9);
  double q1[4], q2[4];
  s->GetQuatAbs(q1);
  read.Get()->GetQuatAbs(q2);
  // Compares component by component, so the sign must survive as well: q and -q are the same
  // rotation but would fail here.
  for (int k = 0; k < 4; ++k) EXPECT_NEAR(q2[k], q1[k], 1e-9);
  for (unsigned j = 0; j < 6; ++j)
    EXPECT_NEAR(read.Get()->LocalAngle(j), s->LocalAngle(j), 1e-6) << "part " << j + 1;
  for (unsigned i = 0; i < 7; ++i)
    for (int k = 0; k < 3; ++k) {
      EXPECT_NEAR(read.Get()->VelocityLinear(i)[k], s->VelocityLinear(i)[k], 1e-12);
      EXPECT_NEAR(read.Get()->VelocityAngular(i)[k], s->VelocityAngular(i)[k], 1e-12);
    }
  // Zero angles put every part back where it sits relative to the frame when loaded: the right
  // fork keeps its own 30-degree turn.
  s->SetZeroTransform(m_chair);
  s->WriteTo(m_chair);
  MoveableObject* fork = m_chair->GetPart("ForkRight");
  const dReal* q = dBodyGetQuaternion(fork->GetOdeBody());
  // ODE stores w first, and a turn by a about z is (cos(a/2), 0, 0, sin(a/2)), so 2 * atan2(z, w)
  // gives a back. For 30 degrees that is 2 * atan2(0.259, 0.966) = 0.524, or pi / 6. This reads as
  // the fork's own turn only because the zero transform leaves the frame unturned.
  EXPECT_NEAR(2 * std::atan2(q[3], q[0]), M_PI / 6, 1e-9);
  const dReal* caster = dBodyGetPosition(m_chair->GetPart("CasterRight")->GetOdeBody());
  const dReal* forkAt = dBodyGetPosition(fork->GetOdeBody());
  // The difference of the two heights, -0.12, does not depend on how high the frame stands.
  EXPECT_NEAR(caster[2] - forkAt[2], 0.08 - 0.2, 1e-9);
}

TEST_F(WheelchairStateTest, LayoutNamesAndBounds) {
  Build();
  WheelchairStateSpace* space = Space();
  EXPECT_EQ(space->getType(), 9);
  // Searching backwards from position 0 can only match at the very start, so this is a test for
  // the prefix.
  EXPECT_EQ(space->getName().rfind("Wheelchair:", 0), 0u);
  // The frame takes 4 subspaces (position, orientation, two velocities) and the other six parts
  // take 3 each (angle, two velocities): 4 + 6 * 3 = 22. Part p from 1 to 6 therefore starts at
  // index 4 + 3 * (p - 1), and the last part's velocities are at 20 and 21.
  ASSERT_EQ(space->getSubspaceCount(), 22u);
  const struct {
    unsigned index;
    const char* suffix;
    double weight;
  } table[] = {{0, ":Frame:position", 1.0},      {1, ":Frame:orientation", 0.5},
               {2, ":Frame:linearVelocity", 0},  {3, ":Frame:angularVelocity", 0},
               {4, ":Frame:localAngle", 0},      {20, ":Frame:linearVelocity", 0},
               {21, ":Frame:angularVelocity", 0}};
  for (const auto& row : table) {
    const std::string name = space->getSubspace(row.index)->getName();
    // Compares only the tail of the name. A name shorter than the suffix would wrap the unsigned
    // start position and make substr throw.
    EXPECT_EQ(name.substr(name.size() - std::string(row.suffix).size()), row.suffix);
    // OMPL's compound distance multiplies each subspace's distance by its weight, so the rows with
    // weight 0 add nothing to it.
    EXPECT_EQ(space->getSubspaceWeight(row.index), row.weight);
  }
  // The cast is not checked at run time, so pass only indices of real-vector subspaces, not the
  // orientation at 1.
  auto bounds = [&](unsigned i) {
    return space->getSubspace(i)->as<ompl::base::RealVectorStateSpace>()->getBounds();
  };
  EXPECT_EQ(bounds(5).high[0], 10);
  EXPECT_NEAR(bounds(21).low[2], -10 * M_PI, 1e-12);
  // The planner widens the position bounds to the scene's box, raised by the chair's height.
  const double chairHeight = m_chair->GetBB()->GetSizePtr()[2];
  EXPECT_GT(chairHeight, 0.5);
  EXPECT_NEAR(Planner()->GetVolumeBoundMin(0), -5, 1e-6);
  EXPECT_NEAR(Planner()->GetVolumeBoundMax(1), 5, 1e-6);
  // The planner's upper height bound and the one held by the position subspace must be the same
  // value.
  EXPECT_NEAR(Planner()->GetVolumeBoundMax(2), bounds(0).high[2], 1e-12);

  OwnedState s(space);
  // Starts from the loaded chair, which is within bounds, and then breaks one limit at a time.
  // Each value is put back before the next is changed, so a refusal has a single cause.
  s.Get()->ReadFrom(m_chair);
  EXPECT_TRUE(space->satisfiesBoundsExceptRotation(s.Get()));
  s.Get()->VelocityAngular(3)[1] = 40;  // beyond 10 pi
  EXPECT_FALSE(space->satisfiesBoundsExceptRotation(s.Get()));
  s.Get()->VelocityAngular(3)[1] = 0;
  s.Get()->PosAbs()[0] = 6;
  EXPECT_FALSE(space->satisfiesBoundsExceptRotation(s.Get()));
  s.Get()->PosAbs()[0] = 0;
  s.Get()->LocalAngle(2) = 100;  // angles are not bounded here
  EXPECT_TRUE(space->satisfiesBoundsExceptRotation(s.Get()));
}

// A chair file of six parts does not fit the layout of seven.
TEST_F(WheelchairStateTest, ChairOfSixPartsIsRefused) {
  std::string text = vantor::test::ReadFile("Data/Wheelchairs/Wheelchair.xml");
  // Erases from the first `from` up to and including the next `to` after it. ASSERT_NE leaves only
  // the lambda: if `from` is not found, the failure is recorded, the text stays whole and the test
  // runs on.
  auto cut = [&text](const std::string& from, const std::string& to) {
    const size_t a = text.find(from);
    ASSERT_NE(a, std::string::npos) << from;
    text.erase(a, text.find(to, a) + to.size() - a);
  };
  cut("<compoundObject name=\"CasterRight\"", "</compoundObject>");
  // The caster's chain goes too, so that none is left for a part that is no longer there.
  cut("<dofChain name=\"Axle_CasterRight\"", "</dofChain>");
  // The temporary stream is closed at the end of this statement, so the file is complete before
  // Build reads it.
  std::ofstream(m_dir.File("Six.xml")) << text;
  EXPECT_TRUE(
      StopsWith([&] { Build("Data/Wheelchairs/OpenFloor.xml", m_dir.File("Six.xml")); },
                "0660: Wheelchair State Type is incompatible with current Wheelchair Model"));
}

// With a layout it does not know, the state answers simple queries with neutral values (identity
// rotation, zero direction, empty text), while access to its contents stops with a numbered error.
TEST_F(WheelchairStateTest, StateOfAnotherLayout) {
  WheelchairState other(WheelchairModel::DT_Invalid);
  // Filled with values other than the expected ones, so w = 1 and the zero direction show that the
  // calls really wrote their results.
  double q[4] = {0, 0, 0, 0}, forward[3] = {1, 1, 1};
  other.GetQuatAbs(q);
  other.GetForwardDirection(forward);
  EXPECT_EQ(q[0], 1);
  EXPECT_EQ(q[1] + q[2] + q[3], 0);
  EXPECT_EQ(forward[0] + forward[1] + forward[2], 0);
  EXPECT_EQ(other.Print(), "");
  WheelchairModel chair;
  const struct {
    const char* message;
    std::function<void()> call;
  } cases[] = {
      {"0665", [&] { other.PosAbs(); }},
      {"0666", [&] { other.QuatAbs(); }},
      {"0667", [&] { other.SetZeroTransform(&chair); }},
      {"0668", [&] { other.VelocityLinear(0); }},
      {"0668", [&] { other.VelocityAngular(1); }},
      {"0672", [&] { other.Fix(&chair); }},
      {"0659", [&] { other.ReadFrom(&chair); }},
      {"0659: Invalid type declaration of Wheelchair State", [&] { other.WriteTo(&chair); }},
  };
  for (const auto& c : cases) EXPECT_TRUE(StopsWith(c.call, c.message)) << c.message;
}

// The unturned chair faces -y; the state prints its values instead of ending the process.
TEST_F(WheelchairStateTest, ZeroStateFacesForwardAndPrints) {
  Build();
  OwnedState s(Space());
  // Sets flags beforehand so that the 0 below proves SetZeroTransform clears them.
  s.Get()->SetFlags(0xF);
  s.Get()->SetZeroTransform(m_chair);
  EXPECT_EQ(s.Get()->GetFlags(), 0);
  // The base origin is raised by its distance from the chair's lowest point, which puts that point
  // at height 0.
  EXPECT_NEAR(s.Get()->PosAbs()[2], m_chair->GetDistanceFromLowerPoint(), 1e-12);
  double forward[3];
  s.Get()->GetForwardDirection(forward);
  EXPECT_NEAR(forward[0], 0, 1e-12);
  EXPECT_NEAR(forward[1], -1, 1e-12);
  EXPECT_NEAR(forward[2], 0, 1e-12);
  s.Get()->PosAbs()[0] = 1.25;
  s.Get()->LocalAngle(5) = -0.5;
  const std::string text = s.Get()->Print();
  EXPECT_NE(text.find("position (1.25, 0, "), std::string::npos) << text;
  // Angle index 5 is printed as part 6, because part 0 is the frame.
  EXPECT_NE(text.find("part 6: angle -0.5"), std::string::npos) << text;
}

// A copy is the same pose, so its cached collision answer still holds; an interpolated state is a
// new pose and must be tested afresh.
TEST_F(WheelchairStateTest, CopyKeepsTheTestFlagsInterpolationClearsThem) {
  Build();
  WheelchairStateSpace* space = Space();
  OwnedState a(space), b(space), c(space);
  a.Get()->SetZeroTransform(m_chair);
  b.Get()->SetZeroTransform(m_chair);
  b.Get()->PosAbs()[0] = 2;
  a.Get()->SetFlags(WheelchairState::F_CollisionEvaluated | WheelchairState::F_CollisionFree);
  space->copyState(c.Get(), a.Get());
  EXPECT_EQ(c.Get()->GetFlags(), a.Get()->GetFlags());
  // `c` still carries the flags copied from `a`, so this also shows that old flags in the target
  // are cleared.
  space->interpolate(a.Get(), b.Get(), 0.5, c.Get());
  EXPECT_EQ(c.Get()->GetFlags(), 0);
  EXPECT_NEAR(c.Get()->PosAbs()[0], 1, 1e-12);
}

// Whatever height and tilt are drawn, a sample stands upright on the floor below it.
TEST_F(WheelchairStateTest, SamplesStandOnTheFloor) {
  Build();
  WheelchairStateSpace* space = Space();
  ompl::base::StateSamplerPtr sampler = space->allocStateSampler();
  // Both ways of obtaining a sampler must give the one that keeps to the floor.
  ASSERT_NE(std::dynamic_pointer_cast<WheelchairStateSampler>(sampler), nullptr);
  ASSERT_NE(std::dynamic_pointer_cast<WheelchairStateSampler>(space->allocDefaultStateSampler()),
            nullptr);
  OwnedState s(space), near(space);
  near.Get()->SetZeroTransform(m_chair);
  const double h = m_chair->GetDistanceFromLowerPoint();
  for (int i = 0; i < 30; ++i) {
    // Set again in each round, since the sampler has to clear the flags of the state it
    // overwrites.
    s.Get()->SetFlags(0xF);
    if (i % 3 == 0) sampler->sampleUniform(s.Get());
    if (i % 3 == 1) sampler->sampleUniformNear(s.Get(), near.Get(), 1.0);
    if (i % 3 == 2) sampler->sampleGaussian(s.Get(), near.Get(), 1.0);
    EXPECT_NEAR(s.Get()->PosAbs()[2], h, 1e-9);
    double q[4], up[3];
    const double z[3] = {0, 0, 1};
    s.Get()->GetQuatAbs(q);
    SimMath::RotateVectorByQuaternion(z, q[0], q[1], q[2], q[3], up);
    // The z part of the turned up axis is the cosine of the tilt, so 1 means upright whatever the
    // heading. The tolerance lets through a tilt of about 0.00004 radians.
    EXPECT_NEAR(up[2], 1, 1e-9);
    EXPECT_EQ(s.Get()->GetFlags(), 0);
  }
}

TEST_F(WheelchairStateTest, ProjectionIsTheFloorPosition) {
  Build();
  WheelchairStateSpace* space = Space();
  // The default projection has to be registered before it is fetched below.
  space->registerProjections();
  const ompl::base::ProjectionEvaluatorPtr& projection = space->getDefaultProjection();
  projection->setup();
  EXPECT_EQ(projection->getDimension(), 2u);
  EXPECT_EQ(projection->getCellSizes(), std::vector<double>({0.05, 0.05}));
  OwnedState s(space);
  s.Get()->SetZeroTransform(m_chair);
  s.Get()->PosAbs()[0] = -1.5;
  s.Get()->PosAbs()[1] = 2.25;
  // Sized to the projection's dimension before the call, which fills it in.
  Eigen::VectorXd out(2);
  projection->project(s.Get(), out);
  EXPECT_EQ(out(0), -1.5);
  EXPECT_EQ(out(1), 2.25);
}

// The collision rule for one colliding pair.
TEST_F(WheelchairStateTest, CollisionRule) {
  LoadFloor();
  AddStaticBox("wall", 0, 3, 0.5, 2, 0.2, 1, false);
  AddStaticBox("table", 2, 3, 0.5, 1, 1, 1, false);
  Build("");
  ObjectGeometry* floor = m_scene->GetStaticObject("floor")->GetGeometry(0u);
  ObjectGeometry* wall = m_scene->GetStaticObject("wall")->GetGeometry(0u);
  ObjectGeometry* table = m_scene->GetStaticObject("table")->GetGeometry(0u);
  ObjectGeometry* wheel = m_chair->GetPart("RearLeftWheel")->GetGeometry(0u);
  ObjectGeometry* frame = m_chair->GetPart("Frame")->GetGeometry(0u);
  ASSERT_TRUE(floor->IsFloor());
  dContactGeom contacts[2] = {};
  // Writes both depths into the shared contact array before asking, so the cases differ only in
  // the pair and the depths.
  auto valid = [&](KestrumNode* a, KestrumNode* b, double depth1, double depth2) {
    contacts[0].depth = depth1;
    contacts[1].depth = depth2;
    return WheelchairStateSpace::IsCollisionValid(a, b, contacts, 2);
  };
  // Wheel against floor passes up to and including a depth of 0.005, in either order of the pair.
  // The 0.0051 two lines down is in the second contact, so looking at the first alone is not
  // enough.
  EXPECT_TRUE(valid(wheel, floor, 0.005, 0.001));
  EXPECT_TRUE(valid(floor, wheel, 0.0, 0.0));
  EXPECT_FALSE(valid(wheel, floor, 0.001, 0.0051));
  // The depth of 0.001 would pass on the floor; against a wall there is no such allowance, for the
  // frame or for a wheel.
  EXPECT_FALSE(valid(frame, wall, 0.001, 0.001));
  EXPECT_FALSE(valid(wall, wheel, 0.001, 0.001));
  // At 0.3, far beyond the floor limit, these pairs still pass: two scene objects, two parts of
  // the chair, a node that is the scene itself, and a null node.
  EXPECT_TRUE(valid(wall, table, 0.3, 0.3));
  EXPECT_TRUE(valid(frame, wheel, 0.3, 0.3));
  EXPECT_TRUE(valid(m_scene, wheel, 0.3, 0.3));
  EXPECT_TRUE(valid(nullptr, wall, 0.3, 0.3));
}

// Standing free on the floor passes; overlapping a wall fails; the answer is kept in the state.
TEST_F(WheelchairStateTest, CollisionAgainstTheScene) {
  LoadFloor();
  AddStaticBox("wall", 0, 2, 0.5, 3, 0.2, 1, false);
  Build("");
  WheelchairStateSpace* space = Space();
  OwnedState free(space), blocked(space);
  // Each pose is read into its state before the chair is placed again, because ReadFrom takes the
  // chair as it stands at that moment. The second place is the wall's own centre.
  Place(0, -1, 0);
  free.Get()->ReadFrom(m_chair);
  Place(0, 2, 0);
  blocked.Get()->ReadFrom(m_chair);
  EXPECT_TRUE(space->EvaluateCollision(free.Get()));
  // Two flags hold the answer: evaluated with free means no collision, evaluated alone means a
  // collision.
  EXPECT_EQ(free.Get()->GetFlags(),
            WheelchairState::F_CollisionEvaluated | WheelchairState::F_CollisionFree);
  EXPECT_FALSE(space->EvaluateCollision(blocked.Get()));
  EXPECT_EQ(blocked.Get()->GetFlags(), WheelchairState::F_CollisionEvaluated);
  // Cached: the flags answer without another test.
  free.Get()->SetFlags(WheelchairState::F_CollisionEvaluated);
  // The pose is still free, yet the answer is now false because only the flags are read. Code that
  // changes a state's pose must therefore clear its flags, or the old answer is returned.
  EXPECT_FALSE(space->EvaluateCollision(free.Get()));
}

}  // namespace wheelchairstatetest
