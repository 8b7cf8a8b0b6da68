// The analytic limb solver: reach codes, exact solutions checked by forward kinematics, the swivel
// search against limits, the repair of unreachable targets, the limit ellipses and the drawing.
#include <cmath>
#include <string>
#include <vector>

#include <osg/MatrixTransform>
#include <osg/Quat>

#include <gtest/gtest.h>

#include "Foundation/SimPath.h"
#include "Motion/IK/IKAnalytic7.h"

namespace ikanalytic7test {

constexpr double kPi = 3.141592653589793;
constexpr double L1 = 0.3;
constexpr double L2 = 0.25;

struct Limb {
  Limb() : ik("limb") { ik.SetLinkDistances(L1, L2); }
  IKAnalytic7 ik;
};

// The end joint's position and rotation in the solver's frame, from the current angles.
void Forward(const IKAnalytic7& ik, osg::Vec3d& position, osg::Quat& rotation) {
  const osg::Quat base = ik.GetJointRelRotation(0);
  const osg::Quat middle = ik.GetJointRelRotation(1) * base;  // middle acts in the base's frame
  rotation = ik.GetJointRelRotation(2) * middle;
  position = base * osg::Vec3d(0, 0, ik.GetLinkDistance(0)) +
             middle * osg::Vec3d(0, 0, ik.GetLinkDistance(1));
}

double RotationDistance(const osg::Quat& a, const osg::Quat& b) {
  const double dot = std::fabs(a.x() * b.x() + a.y() * b.y() + a.z() * b.z() + a.w() * b.w());
  return 2 * std::acos(std::min(1.0, dot));
}

void ExpectSolves(const IKAnalytic7& ik, double tolerance = 1e-9) {
  osg::Vec3d position;
  osg::Quat rotation;
  Forward(ik, position, rotation);
  EXPECT_NEAR((position - ik.GetInternalTargetPosition()).length(), 0, tolerance);
  EXPECT_NEAR(RotationDistance(rotation, ik.GetInternalTargetRotation()), 0, 1e-6);
}

void SetTarget(IKAnalytic7& ik, const osg::Vec3d& p, const osg::Quat& q = osg::Quat()) {
  const double xyz[3] = {p.x(), p.y(), p.z()};
  ik.SetTargetPosition(xyz);
  ik.SetTargetRotation(q.w(), q.x(), q.y(), q.z());
}

TEST(IKAnalytic7, ReachCodesFollowTheTargetDistance) {
  const struct {
    osg::Vec3d target;
    unsigned code;
    double flexion;  // < 0: not checked
  } cases[] = {
      {{0, 0, L1 + L2}, IKAnalytic7::SolutionFound, 0.0},       // exactly at full reach
      {{0, 0, L1 + L2 + 1e-6}, IKAnalytic7::CannotReach, 0.0},  // just beyond: straight
      {{0.3, 0.4, 0.5}, IKAnalytic7::CannotReach, 0.0},
      {{0, 0, 0.02}, IKAnalytic7::SolutionFound, kPi},  // closer than L1 - L2: fully bent
      {{0.2, -0.1, 0.3}, IKAnalytic7::SolutionFound, -1},
  };
  for (const auto& c : cases) {
    Limb limb;
    SetTarget(limb.ik, c.target);
    const unsigned code = limb.ik.Compute();
    EXPECT_EQ(code, c.code) << IKAnalytic7::ResultToString(code) << " at " << c.target.z();
    if (c.flexion >= 0) {
      EXPECT_NEAR(std::fabs(limb.ik.GetAngleInternal(3)), c.flexion, 1e-6);
    }
    for (unsigned i = 0; i < 7; ++i) EXPECT_TRUE(std::isfinite(limb.ik.GetAngleInternal(i)));
  }
}

TEST(IKAnalytic7, SolutionsReachTargetPositionAndRotationThroughAnyBaseFrame) {
  const osg::Matrixd base =
      osg::Matrixd::rotate(0.7, osg::Vec3d(1, 2, 0.5)) * osg::Matrixd::translate(0.4, -0.2, 1.1);
  const osg::Matrixd end =
      osg::Matrixd::rotate(kPi / 2, osg::Vec3d(1, 0, 0)) * osg::Matrixd::translate(0, 0, 0.08);
  const struct {
    osg::Vec3d relative;  // target in the base frame
    osg::Quat rotation;   // in the world
  } cases[] = {
      {{0.1, 0.2, 0.3}, osg::Quat(0.4, osg::Vec3d(0, 1, 0))},
      {{-0.3, 0.1, 0.2}, osg::Quat(-1.2, osg::Vec3d(1, 1, 1))},
      {{0.0, 0.0, 0.4}, osg::Quat()},
      {{0.05, -0.35, -0.1}, osg::Quat(2.5, osg::Vec3d(0, 0, 1))},
  };
  for (const auto& c : cases) {
    Limb limb;
    limb.ik.SetBaseTransform(base);
    limb.ik.SetEndTransform(end);
    SetTarget(limb.ik, c.relative * base, c.rotation);
    ASSERT_EQ(limb.ik.Compute(), IKAnalytic7::SolutionFound);
    ExpectSolves(limb.ik);
    // The end-effector frame, carried through the end transform and the base frame, sits on the
    // world target.
    osg::Vec3d p;
    osg::Quat q;
    Forward(limb.ik, p, q);
    const osg::Matrixd world = end * osg::Matrixd::rotate(q) * osg::Matrixd::translate(p) * base;
    const double* t = limb.ik.GetTargetPosition();
    EXPECT_NEAR((world.getTrans() - osg::Vec3d(t[0], t[1], t[2])).length(), 0, 1e-9);
    EXPECT_NEAR(RotationDistance(world.getRotate(), c.rotation), 0, 1e-6);
  }
}

TEST(IKAnalytic7, InverseZMirrorsTheTargetAndStillSolves) {
  // Inverse Z pairs with a mirrored base frame: the two mirrors leave a proper rotation.
  Limb limb;
  limb.ik.SetBaseTransform(osg::Matrixd::scale(-1, 1, 1));
  limb.ik.SetInverseZ(true);
  SetTarget(limb.ik, {0.1, 0.2, 0.3}, osg::Quat(0.5, osg::Vec3d(0, 1, 0)));
  EXPECT_NEAR(
      RotationDistance(limb.ik.GetInternalTargetRotation(), osg::Quat(-0.5, osg::Vec3d(0, 1, 0))),
      0, 1e-12);
  EXPECT_NEAR((limb.ik.GetInternalTargetPosition() - osg::Vec3d(-0.1, 0.2, 0.3)).length(), 0,
              1e-12);
  EXPECT_EQ(limb.ik.Compute(), IKAnalytic7::SolutionFound);
  ExpectSolves(limb.ik);
}

TEST(IKAnalytic7, PreferredSwivelSolvesAtOnceWithDefaultLimits) {
  Limb limb;
  SetTarget(limb.ik, {0.1, 0.1, 0.35});
  limb.ik.SetSwivelAngle(0.6);
  ASSERT_EQ(limb.ik.Compute(), IKAnalytic7::SolutionFound);
  const std::vector<double> first(limb.ik.GetAngleInternalPtr(), limb.ik.GetAngleInternalPtr() + 7);
  // Another preferred swivel gives another, equally exact, solution.
  limb.ik.SetSwivelAngle(-1.2);
  ASSERT_EQ(limb.ik.Compute(), IKAnalytic7::SolutionFound);
  ExpectSolves(limb.ik);
  double change = 0;
  for (unsigned i = 0; i < 7; ++i) change += std::fabs(first[i] - limb.ik.GetAngleInternal(i));
  EXPECT_GT(change, 0.1);
}

TEST(IKAnalytic7, SearchFindsASwivelWithinNarrowLimits) {
  Limb limb;
  SetTarget(limb.ik, {0.15, 0.0, 0.35}, osg::Quat(0.3, osg::Vec3d(0, 1, 0)));
  // The base twist that a swivel of one radian needs; then only a narrow band around it is
  // allowed, and the search from swivel 0 must turn the limb until it gets there.
  limb.ik.SetSwivelAngle(1.0);
  ASSERT_EQ(limb.ik.Compute(), IKAnalytic7::SolutionFound);
  const double twist = limb.ik.GetAngleInternal(2);
  limb.ik.SetSwivelAngle(0.0);
  ASSERT_EQ(limb.ik.Compute(), IKAnalytic7::SolutionFound);
  ASSERT_GT(std::fabs(limb.ik.GetAngleInternal(2) - twist), 0.1) << "swivel 0 needs another twist";
  limb.ik.SetMin(2, twist - 0.05);
  limb.ik.SetMax(2, twist + 0.05);
  ASSERT_EQ(limb.ik.Compute(), IKAnalytic7::SolutionFound);
  ExpectSolves(limb.ik);
  EXPECT_GE(limb.ik.GetAngleInternal(2), twist - 0.05);
  EXPECT_LE(limb.ik.GetAngleInternal(2), twist + 0.05);
}

TEST(IKAnalytic7, UnsolvableTargetsLeaveRepairedAnglesWithinTheLimits) {
  const struct {
    osg::Vec3d target;
    unsigned mustHold;
  } cases[] = {
      {{0.0, 0.0, 0.4}, IKAnalytic7::InvalidMidFlexion},  // needs more flexion than allowed
      {{0.5, 0.3, 0.3}, IKAnalytic7::CannotReach},
  };
  for (const auto& c : cases) {
    Limb limb;
    limb.ik.SetMin(3, 0.0);
    limb.ik.SetMax(3, 0.2);
    limb.ik.SetMin(0, -0.5);
    limb.ik.SetMax(0, 0.5);
    limb.ik.SetMin(1, -0.4);
    limb.ik.SetMax(1, 0.4);
    SetTarget(limb.ik, c.target);
    const unsigned code = limb.ik.Compute();
    EXPECT_TRUE(code & c.mustHold) << IKAnalytic7::ResultToString(code);
    EXPECT_FALSE(IKAnalytic7::HasReachedPosition(code));
    const double* a = limb.ik.GetAngleInternalPtr();
    for (unsigned i = 2; i <= 4; ++i) {
      EXPECT_GE(a[i], limb.ik.GetMin(i) - 1e-12) << i;
      EXPECT_LE(a[i], limb.ik.GetMax(i) + 1e-12) << i;
    }
    const double* e = limb.ik.GetBaseEllipse();
    const double r = std::pow((a[0] - e[2]) / e[0], 2) + std::pow((a[1] - e[3]) / e[1], 2);
    EXPECT_LE(r, 1.0 + 1e-9);
  }
}

TEST(IKAnalytic7, PureTwistOfTheEndNeedsNoEndSwing) {
  // The stretched limb turned about its own axis leaves the end joint a pure twist (sin sigma =
  // 0): the angles stay finite and the solution is exact.
  Limb limb;
  SetTarget(limb.ik, {0, 0, L1 + L2}, osg::Quat(0.8, osg::Vec3d(0, 0, 1)));
  ASSERT_EQ(limb.ik.Compute(), IKAnalytic7::SolutionFound);
  for (unsigned i = 0; i < 7; ++i) EXPECT_TRUE(std::isfinite(limb.ik.GetAngleInternal(i)));
  EXPECT_NEAR(limb.ik.GetAngleInternal(5), 0, 1e-9);
  EXPECT_NEAR(limb.ik.GetAngleInternal(6), 0, 1e-9);
  EXPECT_NEAR(limb.ik.GetAngleInternal(2) + limb.ik.GetAngleInternal(4), 0.8, 1e-9);
  ExpectSolves(limb.ik);
}

TEST(IKAnalytic7, TargetOnTheBaseJointCannotBeReached) {
  Limb limb;
  SetTarget(limb.ik, {0, 0, 0});
  const unsigned code = limb.ik.Compute();
  EXPECT_TRUE(code & IKAnalytic7::CannotReach) << IKAnalytic7::ResultToString(code);
  for (unsigned i = 0; i < 7; ++i) EXPECT_TRUE(std::isfinite(limb.ik.GetAngleInternal(i)));
}

TEST(IKAnalytic7, ResultTextsAndReachedPosition) {
  const struct {
    unsigned code;
    const char* text;
    bool reached;
  } cases[] = {
      {0x00, "SolutionFound ", true},
      {0x01, "CannotReach ", false},
      {0x06, "InvalidBaseSwing InvalidBaseTwist ", false},
      {0x08, "InvalidMidFlexion ", false},
      {0x10, "InvalidMidTwist ", true},
      {0x20, "InvalidEndSwing ", true},
      {0x30, "InvalidMidTwist InvalidEndSwing ", true},
      {0x3F,
       "CannotReach InvalidBaseSwing InvalidBaseTwist InvalidMidFlexion InvalidMidTwist "
       "InvalidEndSwing ",
       false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IKAnalytic7::ResultToString(c.code), c.text);
    EXPECT_EQ(IKAnalytic7::HasReachedPosition(c.code), c.reached) << c.code;
  }
}

TEST(IKAnalytic7, LimitsRebuildTheirEllipse) {
  Limb limb;
  limb.ik.SetMin(0, -0.5);
  limb.ik.SetMax(0, 0.5);
  limb.ik.SetMin(1, -0.2);
  limb.ik.SetMax(1, 0.2);
  limb.ik.SetMin(5, 0.1);
  limb.ik.SetMax(5, 0.7);
  const double* e = limb.ik.GetBaseEllipse();
  EXPECT_DOUBLE_EQ(e[0], 0.5);
  EXPECT_DOUBLE_EQ(e[1], 0.2);
  EXPECT_DOUBLE_EQ(e[2], 0.0);
  EXPECT_DOUBLE_EQ(e[3], 0.0);
  EXPECT_DOUBLE_EQ(limb.ik.GetEndEllipse()[0], 0.3);
  EXPECT_DOUBLE_EQ(limb.ik.GetEndEllipse()[2], 0.4);
  // The closed path: 73 points every 5 degrees from 2 pi down to 0, then the first again, all on
  // the ellipse.
  SimPath* path = limb.ik.GetBaseEllipsePath();
  ASSERT_EQ(path->GetNumPoints(), 74u);
  EXPECT_NEAR(path->GetPoint(0)[0], 0.5, 1e-12);
  EXPECT_NEAR(path->GetPoint(18)[1], -0.2, 1e-12);  // 2 pi - 90 degrees: the bottom
  for (double* p : path->GetPointVector())
    EXPECT_NEAR(std::pow(p[0] / 0.5, 2) + std::pow(p[1] / 0.2, 2), 1.0, 1e-9);
  EXPECT_EQ(path->GetPoint(73)[0], path->GetPoint(0)[0]);
}

TEST(IKAnalytic7, DrawingPlacesTheEndJointOnTheTarget) {
  Limb limb;
  const osg::Matrixd base = osg::Matrixd::translate(0.2, 0.1, 1.0);
  limb.ik.SetBaseTransform(base);
  SetTarget(limb.ik, osg::Vec3d(0.1, 0.2, 0.3) * base);
  ASSERT_EQ(limb.ik.Compute(), IKAnalytic7::SolutionFound);
  limb.ik.UpdateGraphics();
  limb.ik.UpdatePlots();  // no display: draws the plots without a window
  // Walk from the group to the end joint, multiplying the transforms on the way.
  osg::Node* node = limb.ik.GetOsgGraphics();
  osg::Matrixd world;
  for (const char* name : {"base_frame", "base_joint", "middle_joint", "end_joint"}) {
    osg::Group* group = node->asGroup();
    ASSERT_NE(group, nullptr);
    osg::Node* next = nullptr;
    for (unsigned i = 0; i < group->getNumChildren(); ++i)
      if (group->getChild(i)->getName() == name) next = group->getChild(i);
    ASSERT_NE(next, nullptr) << name;
    world = dynamic_cast<osg::MatrixTransform*>(next)->getMatrix() * world;
    node = next;
  }
  const double* t = limb.ik.GetTargetPosition();
  EXPECT_NEAR((world.getTrans() - osg::Vec3d(t[0], t[1], t[2])).length(), 0, 1e-9);
  EXPECT_GT(limb.ik.GetOsgGraphics()->getNumChildren(), 1u);
}

}  // namespace ikanalytic7test
