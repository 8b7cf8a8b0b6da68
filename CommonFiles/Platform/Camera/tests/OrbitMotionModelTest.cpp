#include "Camera/OrbitMotionModel.h"

#include <gtest/gtest.h>

#include "Camera/Camera.h"

namespace {

osg::Vec3d Position(const platform::Camera& camera) {
  platform::Transform placed;
  camera.GetTransform(placed);
  return placed.GetTranslation();
}

// Where the camera looks: along the y axis of its placement.
osg::Vec3d LookDirection(const platform::Camera& camera) {
  platform::Transform placed;
  camera.GetTransform(placed);
  return osg::Matrixd::transform3x3(osg::Vec3d(0, 1, 0), placed.GetMatrix());
}

void ExpectNear(const osg::Vec3d& a, const osg::Vec3d& b) {
  EXPECT_NEAR(a.x(), b.x(), 1e-9);
  EXPECT_NEAR(a.y(), b.y(), 1e-9);
  EXPECT_NEAR(a.z(), b.z(), 1e-9);
}

// A camera five metres south of the origin, looking north at it.
struct Orbiting {
  Orbiting() {
    platform::Transform placed;
    placed.SetTranslation(osg::Vec3d(0, -5, 0));
    camera.SetTransform(placed);
    model.SetDistance(5);
    model.SetTarget(&camera);
    model.SetAngularRate(90);
    model.SetEnabled(true);
  }
  platform::Camera camera{"view"};
  platform::OrbitMotionModel model;
};

}  // namespace

TEST(OrbitMotionModel, OrbitKeepsTheCameraOnItsSphereLookingAtTheFocalPoint) {
  Orbiting o;
  ExpectNear(o.model.GetFocalPoint(), osg::Vec3d(0, 0, 0));
  o.model.Orbit(1, 0);  // a quarter turn of heading: from the south to the east
  ExpectNear(Position(o.camera), osg::Vec3d(5, 0, 0));
  ExpectNear(LookDirection(o.camera), osg::Vec3d(-1, 0, 0));

  // Pitch stops short of straight down; the distance holds on the way.
  o.model.Orbit(0, -3);
  EXPECT_NEAR(Position(o.camera).length(), 5, 1e-9);
  EXPECT_GT(Position(o.camera).z(), 4.99);
  const osg::Vec3d toFocus = -Position(o.camera) / 5;
  ExpectNear(LookDirection(o.camera), toFocus);
}

// The model owns nothing: a copy moves the same camera from the same heading, and goes on apart.
TEST(OrbitMotionModel, CopiesMoveTheSameCameraAndTurnApart) {
  Orbiting o;
  o.model.Orbit(1, 0);  // south to east
  platform::OrbitMotionModel copy(o.model);
  EXPECT_EQ(copy.GetTarget(), &o.camera);
  ExpectNear(copy.GetFocalPoint(), o.model.GetFocalPoint());
  copy.Orbit(1, 0);  // the copy goes on from the east to the north
  ExpectNear(Position(o.camera), osg::Vec3d(0, 5, 0));
  o.model.Orbit(-1, 0);  // the source turns back from where it was: the south
  ExpectNear(Position(o.camera), osg::Vec3d(0, -5, 0));

  platform::OrbitMotionModel assigned;
  assigned = copy;
  EXPECT_EQ(assigned.GetTarget(), &o.camera);
  EXPECT_TRUE(assigned.IsEnabled());
  assigned.SetDistance(2);
  EXPECT_EQ(copy.GetDistance(), 5);
}

TEST(OrbitMotionModel, ZoomAndPanFollowTheLinearRate) {
  Orbiting o;
  o.model.SetLinearRate(-0.5);  // negative: positive input comes closer
  o.model.Zoom(1);
  EXPECT_NEAR(o.model.GetDistance(), 2.5, 1e-12);
  ExpectNear(Position(o.camera), osg::Vec3d(0, -2.5, 0));
  o.model.Zoom(10);  // never through the focal point
  EXPECT_NEAR(o.model.GetDistance(), platform::OrbitMotionModel::kMinDistance, 1e-12);

  o.model.SetDistance(4);
  o.model.SetLinearRate(0.25);
  o.model.Pan(1, 2);  // one metre right (east), two up, looking north
  ExpectNear(o.model.GetFocalPoint(), osg::Vec3d(1, 0, 2));
  ExpectNear(Position(o.camera), osg::Vec3d(1, -4, 2));
}

TEST(OrbitMotionModel, DisabledOrWithoutTargetNothingMoves) {
  Orbiting o;
  o.model.SetEnabled(false);
  o.model.Orbit(1, 1);
  o.model.Zoom(1);
  o.model.Pan(1, 1);
  ExpectNear(Position(o.camera), osg::Vec3d(0, -5, 0));
  ExpectNear(o.model.GetFocalPoint(), osg::Vec3d(0, 0, 0));

  platform::OrbitMotionModel loose;
  loose.SetEnabled(true);
  loose.Orbit(1, 0);  // no camera: only its own state changes
  loose.SetDistance(2);
  EXPECT_EQ(loose.GetTarget(), nullptr);
  EXPECT_NEAR(loose.GetDistance(), 2, 1e-12);
}
