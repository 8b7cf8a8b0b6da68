#include "physics/PhysicalInfo.h"

#include <cmath>

namespace Pelmo {

namespace {

// A geometry transform in the space that holds (and destroys with itself) the capsule. The
// library marks transforms as superseded by geometry offsets, but offsets need a body, and a
// capsule of mass 0 has none: the transform serves both.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"
dGeomID holdInTransform(dSpaceID space, dGeomID capsule) {
  dGeomID transform = dCreateGeomTransform(space);
  dGeomTransformSetCleanup(transform, 1);
  dGeomTransformSetGeom(transform, capsule);
  return transform;
}
#pragma GCC diagnostic pop

}  // namespace

PhysicalInfo::PhysicalInfo(SceneObject* owner_)
    : owner(owner_), world(nullptr), space(nullptr), body(nullptr), geometry(nullptr) {
  dMassSetZero(&mass);
}

PhysicalInfo::~PhysicalInfo() { destroyBodyAndGeometry(); }

void PhysicalInfo::setWorldAndSpace(dWorldID world_, dSpaceID space_) {
  world = world_;
  space = space_;
}

bool PhysicalInfo::isPlane() const {
  return geometry != nullptr && dGeomGetClass(geometry) == dPlaneClass;
}

void PhysicalInfo::destroyBodyAndGeometry() {
  dMassSetZero(&mass);
  if (geometry != nullptr) dGeomDestroy(geometry);  // a transform takes its capsule with it
  geometry = nullptr;
  if (body != nullptr) dBodyDestroy(body);
  body = nullptr;
}

void PhysicalInfo::createBody(const dMass& bodyMass) {
  mass = bodyMass;
  body = dBodyCreate(world);
  dBodySetMass(body, &mass);
}

void PhysicalInfo::finishGeometry() {
  dGeomSetData(geometry, this);
  if (body != nullptr) dGeomSetBody(geometry, body);
}

void PhysicalInfo::buildSphere(float totalMass, float radius) {
  geometry = dCreateSphere(space, radius);
  if (totalMass > 0.0f) {
    dMass m;
    dMassSetSphereTotal(&m, totalMass, radius);
    createBody(m);
  }
  finishGeometry();
}

void PhysicalInfo::buildCapsule(int orientation, float totalMass, float radius, float length) {
  // The library accepts only the three axes as a mass direction.
  const int direction = orientation == ALONG_X || orientation == ALONG_Y ? orientation : ALONG_Z;
  if (totalMass > 0.0f) {
    dMass m;
    dMassSetCapsuleTotal(&m, totalMass, direction, radius, length);
    createBody(m);
  }
  if (direction == ALONG_Z) {
    geometry = dCreateCapsule(space, radius, length);
  } else {
    // The capsule's own axis is z: a quarter turn about y lays it along x, about x along y.
    dGeomID capsule = dCreateCapsule(nullptr, radius, length);
    dMatrix3 turn;
    if (direction == ALONG_X)
      dRFromAxisAndAngle(turn, 0, 1, 0, M_PI / 2);
    else
      dRFromAxisAndAngle(turn, 1, 0, 0, M_PI / 2);
    dGeomSetRotation(capsule, turn);
    geometry = holdInTransform(space, capsule);
  }
  finishGeometry();
}

void PhysicalInfo::buildBox(float totalMass, float x, float y, float z) {
  geometry = dCreateBox(space, x, y, z);
  if (totalMass > 0.0f) {
    dMass m;
    dMassSetBoxTotal(&m, totalMass, x, y, z);
    createBody(m);
  }
  finishGeometry();
}

void PhysicalInfo::buildPlane(float a, float b, float c, float d) {
  geometry = dCreatePlane(space, a, b, c, d);
  finishGeometry();
}

void PhysicalInfo::addImpulse(float x, float y, float z) { impulses.push_back({x, y, z}); }

size_t PhysicalInfo::applyImpulses(float stepSize) {
  size_t dropped = 0;
  if (body == nullptr) {
    dropped = impulses.size();
  } else {
    for (const std::array<float, 3>& impulse : impulses) {
      dVector3 force;
      dWorldImpulseToForce(world, stepSize, impulse[0], impulse[1], impulse[2], force);
      dBodyAddForce(body, force[0], force[1], force[2]);
    }
  }
  impulses.clear();
  return dropped;
}

}  // namespace Pelmo
