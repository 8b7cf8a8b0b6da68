// Links between a bone and a moveable object: the ball link holds the object at the bone, the
// sliding link lets it slide no further than its range along world x, and the force arrow shows
// only changes of the link point's motion.
#include <gtest/gtest.h>

#include <cmath>

#include <ode/ode.h>

#include "Foundation/NodeMask.h"
#include "Scene/MoveableToHumanLink.h"
#include "SceneFixture.h"
#include "tests/Body/SkeletonTestSupport.h"
#include "tests/support/FatalMessages.h"

namespace {

class LinkTest : public scenetest::SceneTest {
 protected:
  void SetUp() override {
    scenetest::SceneTest::SetUp();
    KestrumObject::SetSimulationLevel(2);
    m_info = skeletontest::MakeInfo(BoneJoint::LeftWrist_joint, Bone::LeftHand, osg::Vec3d(0, 0, 1),
                                    osg::Vec3d(0.08, 0.04, 0.16));
    m_hand = skeletontest::MakeBone(Bone::LeftHand, m_info);
    dBodySetKinematic(m_hand->GetOdeBody());
    m_box = AddMoveableBox("box", 1.0, 0, 0, 1, 0.1);
    dWorldSetGravity(KestrumObject::GetOdeWorldGlobal(), 0, 0, 0);
  }
  // The hand is in no tree: it and its record are the test's.
  void TearDown() override {
    KestrumNode::DeleteDetachedTree(m_hand);
    delete m_info;
    scenetest::SceneTest::TearDown();
  }

  // Moves the hand by the offset in each of n steps of 5 ms; returns the largest distance of the
  // object from the hand along each world axis and, in `distance`, the largest distance.
  osg::Vec3d moveHand(const osg::Vec3d& offset, int n, double* distance = nullptr) {
    osg::Vec3d largest;
    for (int i = 0; i < n; ++i) {
      // The step moves the kinematic hand by its velocity.
      dBodySetLinearVel(m_hand->GetOdeBody(), offset.x() / 0.005, offset.y() / 0.005,
                        offset.z() / 0.005);
      dWorldStep(KestrumObject::GetOdeWorldGlobal(), 0.005);
      const dReal* h = dBodyGetPosition(m_hand->GetOdeBody());
      const dReal* o = dBodyGetPosition(m_box->GetOdeBody());
      for (int k = 0; k < 3; ++k) largest[k] = std::max(largest[k], std::fabs(o[k] - h[k]));
      const osg::Vec3d between(o[0] - h[0], o[1] - h[1], o[2] - h[2]);
      if (distance) *distance = std::max(*distance, between.length());
    }
    return largest;
  }

  Cal3DBoneInfo* m_info = nullptr;
  Bone* m_hand = nullptr;
  MoveableObject* m_box = nullptr;
};

}  // namespace

TEST_F(LinkTest, SlidingLinkKeepsTheObjectWithinItsRange) {
  MoveableToHumanLink link(m_hand, m_box, MoveableToHumanLink::LT_Sliding, 0.05);
  EXPECT_DOUBLE_EQ(link.GetForceAppliedToObject(), 0.0) << "before the first step";
  // Pulled along x the object stays until the slide reaches its stop, then follows, never
  // further than the stop (a soft constraint: a few millimetres of give when the pull starts).
  double distance = 0.0;
  const osg::Vec3d alongX = moveHand(osg::Vec3d(0.001, 0, 0), 40, &distance);
  EXPECT_DOUBLE_EQ(link.GetForceAppliedToObject(), 0.0) << "the slide is free within its range";
  EXPECT_NEAR(distance, 0.04, 1e-9) << "the object has not moved";
  moveHand(osg::Vec3d(0.001, 0, 0), 15, &distance);
  EXPECT_GT(link.GetForceAppliedToObject(), 0.0) << "at the stop the link pulls the object";
  moveHand(osg::Vec3d(0.001, 0, 0), 300, &distance);
  EXPECT_LE(distance, 0.05 + 0.003);
  // The ball joints let the slide turn with the pull, so a pull along y is bounded the same way.
  distance = 0.0;
  moveHand(osg::Vec3d(0, 0.001, 0), 300, &distance);
  EXPECT_LE(distance, 0.05 + 0.003);
  EXPECT_LE(alongX.y(), 1e-9);
}

TEST_F(LinkTest, BallLinkHoldsTheObjectAtTheBone) {
  MoveableToHumanLink link(m_hand, m_box, MoveableToHumanLink::LT_Ball, 0.0);
  const osg::Vec3d largest = moveHand(osg::Vec3d(0.004, 0.002, 0), 250);
  EXPECT_LT(largest.length(), 0.005);
}

TEST_F(LinkTest, ArrowShowsOnlyChangesOfTheLinkPointsMotion) {
  MoveableToHumanLink link(m_hand, m_box, MoveableToHumanLink::LT_Ball, 0.0);
  osg::MatrixTransform* arrow = link.GetOsgForceArrow();
  EXPECT_EQ(arrow->getNodeMask(), unsigned(NM_LinkForceArrow));
  dBodyID hand = m_hand->GetOdeBody();
  // At level 1 every update hides it.
  KestrumObject::SetSimulationLevel(1);
  link.Update();
  EXPECT_EQ(arrow->getNodeMask(), 0u);
  KestrumObject::SetSimulationLevel(2);
  // The hand at (0, 0, 1): the first update sees a jump from the origin.
  link.Update();
  EXPECT_EQ(arrow->getNodeMask(), unsigned(NM_LinkForceArrow));
  // Constant velocity: no jerk after the first two updates.
  for (int i = 1; i <= 3; ++i) {
    dBodySetPosition(hand, 0.01 * i, 0, 1);
    link.Update();
  }
  EXPECT_EQ(arrow->getNodeMask(), 0u);
  // A jerk of 2e-7 along y: an arrow 0.2 x 0.2 = 0.04 long pointing along y at the hand.
  dBodySetPosition(hand, 0.04, 2e-7, 1);
  link.Update();
  EXPECT_EQ(arrow->getNodeMask(), unsigned(NM_LinkForceArrow));
  const osg::Vec3d tip = osg::Vec3d(0, 0, 0.2) * arrow->getMatrix();
  EXPECT_NEAR(tip.x(), 0.04, 1e-9);
  EXPECT_NEAR(tip.y(), 2e-7 + 0.04, 1e-6);
  EXPECT_NEAR(tip.z(), 1.0, 1e-6);
  // A jerk of 1e-5 is capped at e = 0.8.
  dBodySetPosition(hand, 0.04, 2e-7 + 2e-7 + 1e-5, 1);
  link.Update();
  const osg::Vec3d capped = osg::Vec3d(0, 0, 0.2) * arrow->getMatrix();
  const dReal* at = dBodyGetPosition(hand);
  EXPECT_NEAR((capped - osg::Vec3d(at[0], at[1], at[2])).length(), 0.16, 1e-6);
}

TEST_F(LinkTest, RefusesNullPartsAndUnknownTypes) {
  using kestrumtest::StopsWith;
  EXPECT_TRUE(StopsWith(
      [&] { MoveableToHumanLink(nullptr, m_box, MoveableToHumanLink::LT_Ball, 0); }, "0363"));
  EXPECT_TRUE(StopsWith(
      [&] { MoveableToHumanLink(m_hand, nullptr, MoveableToHumanLink::LT_Sliding, 0); }, "0363"));
  EXPECT_TRUE(StopsWith(
      [&] { MoveableToHumanLink(m_hand, m_box, static_cast<MoveableToHumanLink::Type>(2), 0); },
      "0363"));
}
