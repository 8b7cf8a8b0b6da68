// The physics records on their own, without a viewer: shape builders, capsule axes, contact
// parameters by category key, and impulses.
#include <gtest/gtest.h>

#include <cmath>
#include <string>

#include "physics/CollisionInfo.h"
#include "physics/OdeLibrary.h"
#include "physics/PhysicalInfo.h"
#include "physics/ScenePhysicalInfo.h"

using namespace Pelmo;

namespace {

// The order of the members matters. They are destroyed in reverse, so the record and its geometry
// go before the scene's world and space, and the library object goes last. Moving info above scene
// would leave it holding a world and space that no longer exist.
class PhysicalInfoTest : public testing::Test {
 protected:
  PhysicalInfoTest() { info.setWorldAndSpace(scene.getWorld(), scene.getSpace()); }

  // The world direction of a capsule geometry's own axis (the capsule's local z), with the
  // geometry itself unturned.
  static Ogre::Vector3 capsuleAxis(dGeomID geometry) {
    if (dGeomGetClass(geometry) == dCapsuleClass) return Ogre::Vector3::UNIT_Z;
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
    // A capsule along x or y is wrapped in a transform geometry. The turn that lays it along its
    // axis is stored on the inner geometry, so that one is asked for its rotation.
    const dReal* r = dGeomGetRotation(dGeomTransformGetGeom(geometry));
#pragma GCC diagnostic pop
    // ODE stores a rotation as three rows of four values, the fourth being padding. Elements 2, 6
    // and 10 are thus the third column, which is where the rotation sends the local z axis.
    return Ogre::Vector3(static_cast<float>(r[2]), static_cast<float>(r[6]),
                         static_cast<float>(r[10]));
  }

  OdeLibrary library;
  ScenePhysicalInfo scene;
  PhysicalInfo info{nullptr};
};

}  // namespace

TEST_F(PhysicalInfoTest, BuildersMakeTheGeometryAndABodyOnlyForAPositiveMass) {
  struct Case {
    const char* shape;
    float mass;
    int geometryClass;
    bool body;
  };
  // Zero and negative masses both mean a static shape: geometry without a body. A plane gets no
  // body whatever its mass column says, since buildPlane takes no mass.
  for (const Case& c :
       {Case{"sphere", 2.0f, dSphereClass, true}, Case{"sphere", 0.0f, dSphereClass, false},
        Case{"box", 3.0f, dBoxClass, true}, Case{"box", -1.0f, dBoxClass, false},
        Case{"plane", 5.0f, dPlaneClass, false}}) {
    const std::string shape = c.shape;
    SCOPED_TRACE(shape + " of mass " + std::to_string(c.mass));
    // Clears what the previous case built, because the record is shared by all of them. In the
    // first pass there is nothing to destroy yet, which the call has to accept.
    info.destroyBodyAndGeometry();
    if (shape == "sphere") info.buildSphere(c.mass, 0.5f);
    if (shape == "box") info.buildBox(c.mass, 1.0f, 2.0f, 3.0f);
    if (shape == "plane") info.buildPlane(0.0f, 1.0f, 0.0f, 2.0f);
    ASSERT_NE(nullptr, info.getGeometry());
    EXPECT_EQ(c.geometryClass, dGeomGetClass(info.getGeometry()));
    // The geometry's user data must lead back to its record, so that code holding nothing but a
    // geometry id can find the record it belongs to.
    EXPECT_EQ(&info, dGeomGetData(info.getGeometry()));
    EXPECT_EQ(scene.getSpace(), dGeomGetSpace(info.getGeometry()));
    EXPECT_EQ(shape == "plane", info.isPlane());
    ASSERT_EQ(c.body, info.getBody() != nullptr);
    if (!c.body) continue;
    dMass mass;
    dBodyGetMass(info.getBody(), &mass);
    EXPECT_NEAR(c.mass, mass.mass, 1e-6);
    EXPECT_EQ(info.getBody(), dGeomGetBody(info.getGeometry()));
  }
  info.destroyBodyAndGeometry();
  EXPECT_EQ(nullptr, info.getGeometry());
  EXPECT_EQ(nullptr, info.getBody());
  EXPECT_EQ(0.0, info.getMass().mass);
}

TEST_F(PhysicalInfoTest, CapsulesLieAlongTheirAxisInGeometryAndMass) {
  struct Case {
    int orientation;
    int geometryClass;
    Ogre::Vector3 axis;
  };
  // An axis outside the three is taken as z, for the mass as well as for the geometry.
  for (const Case& c : {Case{PhysicalInfo::ALONG_X, dGeomTransformClass, Ogre::Vector3::UNIT_X},
                        Case{PhysicalInfo::ALONG_Y, dGeomTransformClass, Ogre::Vector3::UNIT_Y},
                        Case{PhysicalInfo::ALONG_Z, dCapsuleClass, Ogre::Vector3::UNIT_Z},
                        Case{7, dCapsuleClass, Ogre::Vector3::UNIT_Z}}) {
    SCOPED_TRACE("orientation " + std::to_string(c.orientation));
    info.destroyBodyAndGeometry();
    info.buildCapsule(c.orientation, 2.0f, 0.1f, 1.0f);
    ASSERT_NE(nullptr, info.getBody());
    EXPECT_EQ(c.geometryClass, dGeomGetClass(info.getGeometry()));
    // The axis is a line: either direction along it will do.
    EXPECT_NEAR(1.0f, std::fabs(capsuleAxis(info.getGeometry()).dotProduct(c.axis)), 1e-6f)
        << capsuleAxis(info.getGeometry());
    // A long thin capsule turns most easily about its own axis.
    dMass mass;
    dBodyGetMass(info.getBody(), &mass);
    EXPECT_NEAR(2.0, mass.mass, 1e-9);
    // Index of the expected axis, 0 for x, 1 for y and 2 for z, to pick the matching entry on the
    // diagonal of the inertia matrix.
    const int a = c.axis.x != 0 ? 0 : (c.axis.y != 0 ? 1 : 2);
    for (int other = 0; other < 3; ++other) {
      if (other == a) continue;
      // Rows are four values wide, so the diagonal lies at 0, 5 and 10. For a plain rod of mass 2,
      // radius 0.1 and length 1 the inertia is about 0.01 along the axis and 0.17 across it, so a
      // factor of 10 holds with room to spare. An inertia built for another axis than the geometry
      // fails here.
      EXPECT_LT(mass.I[a * 4 + a] * 10, mass.I[other * 4 + other]);
    }
  }
}

TEST_F(PhysicalInfoTest, ContactParametersKeepTheFirstEntryAndOnlyTheParametersTheModeUses) {
  CollisionInfo bounce(CollisionInfo::MODE_BOUNCE, 0.5f);
  bounce.mu2 = 7.0f;  // unused without the approximation bits
  bounce.bounce = 0.5f;
  bounce.bounce_vel = 0.1f;
  CollisionInfo approx(CollisionInfo::MODE_APPROX1, 0.8f);
  approx.mu2 = 0.3f;
  approx.bounce = 0.9f;  // unused without the bounce bit
  scene.addCollisionInfo(3, bounce);
  scene.addCollisionInfo(3, approx);  // the key is taken: nothing changes
  scene.addCollisionInfo(0xFFFFFFFFu, approx);

  struct Case {
    std::uint32_t key;
    int mode;
    double mu, mu2, bounce, bounceVel;
  };
  // Key 3 still gives the first entry, with mu2 at 0 although 7 was set. The largest key gives the
  // second entry, with bounce at 0 although 0.9 was set. Key 1 was not added and yields a contact
  // with everything at zero.
  for (const Case& c : {Case{3, 4, 0.5, 0.0, 0.5, 0.1}, Case{0xFFFFFFFFu, 12288, 0.8, 0.3, 0, 0},
                        Case{1, 0, 0.0, 0.0, 0.0, 0.0}}) {
    SCOPED_TRACE("key " + std::to_string(c.key));
    const dContact contact = scene.contactTemplate(c.key);
    EXPECT_EQ(c.mode, contact.surface.mode);
    EXPECT_NEAR(c.mu, contact.surface.mu, 1e-6);
    EXPECT_NEAR(c.mu2, contact.surface.mu2, 1e-6);
    EXPECT_NEAR(c.bounce, contact.surface.bounce, 1e-6);
    EXPECT_NEAR(c.bounceVel, contact.surface.bounce_vel, 1e-6);
    EXPECT_EQ(0.0, contact.surface.soft_erp);
    EXPECT_EQ(0.0, contact.surface.soft_cfm);
  }
  // Two entries remain: the repeated key added none, and asking for the unknown key 1 did not
  // insert one either.
  EXPECT_EQ(2u, scene.getCollisionMap().size());

  scene.clearCollisionMap();
  EXPECT_TRUE(scene.getCollisionMap().empty());
  scene.addCollisionInfo(3, approx);  // accepted again after clearing
  EXPECT_EQ(12288, scene.contactTemplate(3).surface.mode);
}

TEST_F(PhysicalInfoTest, ImpulsesChangeTheMomentumOnceAndAreDroppedWithoutABody) {
  const float step = 0.01f;
  dWorldSetGravity(scene.getWorld(), 0, 0, 0);
  info.buildBox(2.0f, 1.0f, 1.0f, 1.0f);
  info.addImpulse(1.0f, 0.0f, 0.0f);
  info.addImpulse(0.0f, 0.0f, 3.0f);
  // The return value counts the impulses that were dropped, here none. The step is passed in
  // because ODE takes forces that act over a step: an impulse of 1 needs a force of 100 for 0.01
  // seconds. The world must then advance by the same step, or the momentum comes out wrong.
  EXPECT_EQ(0u, info.applyImpulses(step));
  EXPECT_TRUE(info.getImpulses().empty());
  dWorldQuickStep(scene.getWorld(), step);
  const dReal* v = dBodyGetLinearVel(info.getBody());
  EXPECT_NEAR(0.5, v[0], 1e-5);  // impulse / mass
  EXPECT_NEAR(1.5, v[2], 1e-5);
  dWorldQuickStep(scene.getWorld(), step);  // forces were cleared by the step
  EXPECT_NEAR(0.5, dBodyGetLinearVel(info.getBody())[0], 1e-5);

  info.destroyBodyAndGeometry();
  info.buildBox(0.0f, 1.0f, 1.0f, 1.0f);  // static: no body to push
  info.addImpulse(1.0f, 0.0f, 0.0f);
  info.addImpulse(1.0f, 0.0f, 0.0f);
  // Both impulses are counted as dropped and the queue is emptied, so they cannot pile up and hit
  // a body that is built later.
  EXPECT_EQ(2u, info.applyImpulses(step));
  EXPECT_TRUE(info.getImpulses().empty());
}
