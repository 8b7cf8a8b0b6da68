#include <string>

#include <gtest/gtest.h>
#include <ode/ode.h>
#include <osg/MatrixTransform>

#include "Body/BoneForceManager.h"
#include "SkeletonTestSupport.h"

using namespace skeletontest;

TEST(BoneForceManager, AddsFindsAndRemovesForcesByName) {
  World world;
  Arm arm;
  osg::ref_ptr<osg::MatrixTransform> parent = new osg::MatrixTransform;
  {
    BoneForceManager forces(parent.get());
    double f[3] = {1, 0, 0};
    forces.AddForce("push", f, BoneForce::World, nullptr, nullptr);
    EXPECT_EQ(forces.GetNumForces(), 0u);
    EXPECT_EQ(parent->getNumChildren(), 0u);

    double point[3] = {0, 0, 0.1};
    forces.AddForce("push", f, BoneForce::World, arm.hand, point);
    double g[3] = {0, 2, 0};
    forces.AddForce("push", g, BoneForce::World, arm.lower, nullptr);
    forces.AddForce("pull", g, BoneForce::Local, arm.lower, nullptr);
    EXPECT_EQ(forces.GetNumForces(), 3u);
    EXPECT_EQ(parent->getNumChildren(), 3u);
    ASSERT_NE(forces.GetForce("push"), nullptr);
    EXPECT_EQ(forces.GetForce("push")->GetBone(), arm.hand);
    EXPECT_DOUBLE_EQ(forces.GetForce("push")->GetPoint()[2], 0.1);
    EXPECT_EQ(forces.GetForce("none"), nullptr);

    double h[3] = {0, 0, 5};
    forces.SetVectorOfExistingForce("pull", h);
    EXPECT_DOUBLE_EQ(forces.GetForce("pull")->GetVector()[2], 5.0);
    forces.SetVectorOfExistingForce("none", h);

    // Only the first of two equal names goes.
    forces.RemoveForce("push");
    EXPECT_EQ(forces.GetNumForces(), 2u);
    EXPECT_EQ(parent->getNumChildren(), 2u);
    ASSERT_NE(forces.GetForce("push"), nullptr);
    EXPECT_EQ(forces.GetForce("push")->GetBone(), arm.lower);
    forces.RemoveForce("none");
    EXPECT_EQ(forces.GetNumForces(), 2u);
  }
  // The manager takes its arrows along when it goes.
  EXPECT_EQ(parent->getNumChildren(), 0u);
}

TEST(BoneForceManager, PushesForcesIntoTheBodiesAndDrawsThem) {
  World world;
  Arm arm;
  // The lower arm turned 90 degrees about z: its x axis points along world y.
  arm.lower->SetRotAbs(kPi / 2, 0, 0, 1);
  osg::ref_ptr<osg::MatrixTransform> parent = new osg::MatrixTransform;
  BoneForceManager forces(parent.get());
  double f[3] = {3, 0, 0};
  double point[3] = {0, 0.1, 0};
  forces.AddForce("world", f, BoneForce::World, arm.hand, point);
  forces.AddForce("local", f, BoneForce::Local, arm.lower, nullptr);
  forces.ApplyAllForcesToBones();
  const dReal* onHand = dBodyGetForce(arm.hand->GetOdeBody());
  EXPECT_NEAR(onHand[0], 3.0, 1e-12);
  // Applied 0.1 beside the hand's centre: a torque about z.
  EXPECT_NEAR(dBodyGetTorque(arm.hand->GetOdeBody())[2], -0.3, 1e-12);
  const dReal* onLower = dBodyGetForce(arm.lower->GetOdeBody());
  EXPECT_NEAR(onLower[0], 0.0, 1e-12);
  EXPECT_NEAR(onLower[1], 3.0, 1e-12);

  forces.UpdateAll();
  // The world force's arrow starts at the point and points along +x.
  const osg::Matrixd& m = forces.GetForce("world")->GetOsgArrow()->getMatrix();
  EXPECT_NEAR((m.getTrans() - osg::Vec3d(0.2, 0.1, 0.33)).length(), 0.0, 1e-12);
  osg::Vec3d along = osg::Matrixd::transform3x3(osg::Vec3d(0, 0, 1), m);
  along.normalize();
  EXPECT_NEAR(along.x(), 1.0, 1e-9);
  // The local force's arrow turns with the bone: along +y.
  const osg::Matrixd& n = forces.GetForce("local")->GetOsgArrow()->getMatrix();
  along = osg::Matrixd::transform3x3(osg::Vec3d(0, 0, 1), n);
  along.normalize();
  EXPECT_NEAR(along.y(), 1.0, 1e-9);
}
