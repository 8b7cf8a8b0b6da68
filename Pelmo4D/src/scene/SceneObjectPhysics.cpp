// The scene object's side of the physics world: its settings, switching physics on and off,
// rebuilding its body and geometry, copying poses between node and geometry, speed and impulses.
#include <OgreSceneNode.h>

#include "math/Vect3.h"
#include "physics/PhysicalInfo.h"
#include "scene/SceneObject.h"

namespace Pelmo {

// The flag has to be set first, because updatePhysicalInfo builds nothing without it. The pose is
// copied last, because only then is there a geometry to receive it.
void SceneObject::enablePhysics() {
  physicsEnabled = true;
  updatePhysicalInfo();
  positionToPhysics();
}

// With the flag off, updatePhysicalInfo stops right after destroying the old body and geometry.
// The shape, mass and size settings stay stored for the next enablePhysics.
void SceneObject::disablePhysics() {
  physicsEnabled = false;
  updatePhysicalInfo();
}

bool SceneObject::isPhysicsEnabled() const { return physicsEnabled; }

void SceneObject::setPhysicalShape(PhysicalShape shape) {
  physicalShape = shape;
  updatePhysicalInfo();
}

void SceneObject::setPhysicalMass(float mass) {
  physicalMass = mass;
  updatePhysicalInfo();
}

// The radius is stored whatever the current shape is and takes effect once the shape is SPHERE.
// The other size setters work in the same way.
void SceneObject::setPhysicalSphereData(float radius) {
  sphereRadius = radius;
  updatePhysicalInfo();
}

void SceneObject::setPhysicalCapsuleData(float radius, float length,
                                         PhysicalOrientation orientation) {
  capsuleRadius = radius;
  capsuleLength = length;
  capsuleOrientation = orientation;
  updatePhysicalInfo();
}

void SceneObject::setPhysicalBoxData(float x, float y, float z) {
  boxSize[0] = x;
  boxSize[1] = y;
  boxSize[2] = z;
  updatePhysicalInfo();
}

void SceneObject::setPhysicalPlaneData(float a, float b, float c, float d) {
  plane[0] = a;
  plane[1] = b;
  plane[2] = c;
  plane[3] = d;
  updatePhysicalInfo();
}

void SceneObject::setPhysicalCategoryBits(std::uint32_t bits) {
  categoryBits = bits;
  updatePhysicalInfo();
}

void SceneObject::setPhysicalCollideBits(std::uint32_t bits) {
  collideBits = bits;
  updatePhysicalInfo();
}

std::uint32_t SceneObject::getPhysicalCategoryBits() const { return categoryBits; }

std::uint32_t SceneObject::getPhysicalCollideBits() const { return collideBits; }

void SceneObject::getPhysicalSpeed(Vect3& out) const {
  dBodyID body = physicalInfo->getBody();
  // Without a body the output keeps the value the caller put in, so it should be initialised
  // before the call.
  if (body == nullptr) return;
  // ODE returns a pointer into the body's own data here, so the values are copied out at once.
  const dReal* v = dBodyGetLinearVel(body);
  out = Vect3(static_cast<float>(v[0]), static_cast<float>(v[1]), static_cast<float>(v[2]));
}

void SceneObject::setPhysicalSpeed(const Vect3& speed) {
  dBodyID body = physicalInfo->getBody();
  if (body != nullptr) dBodySetLinearVel(body, speed.x, speed.y, speed.z);
}

void SceneObject::physicalImpulse(float x, float y, float z) { physicalInfo->addImpulse(x, y, z); }

// Rebuilds from the stored settings instead of altering the existing body, so each setter that
// ends here replaces the body. Its speed is not carried over.
void SceneObject::updatePhysicalInfo() {
  PhysicalInfo& info = *physicalInfo;
  info.destroyBodyAndGeometry();
  // Settings made before the object has a world and space are only stored; adoptPhysicsWorld calls
  // this method again when they arrive.
  if (info.getWorld() == nullptr || info.getSpace() == nullptr || !physicsEnabled) return;
  switch (physicalShape) {
    case SPHERE:
      info.buildSphere(physicalMass, sphereRadius);
      break;
    case CAPSULE:
      info.buildCapsule(capsuleOrientation, physicalMass, capsuleRadius, capsuleLength);
      break;
    case BOX:
      info.buildBox(physicalMass, boxSize[0], boxSize[1], boxSize[2]);
      break;
    case PLANE:
      info.buildPlane(plane[0], plane[1], plane[2], plane[3]);
      break;
  }
  // A shape outside the enumeration builds nothing.
  if (info.getGeometry() == nullptr) return;
  // A new ODE geometry starts with all bits set, so the stored masks are applied again after each
  // build. By ODE's rule a pair is considered when one's category bits meet the other's collide
  // bits: category 2 against collide 6 gives 2, which is enough.
  dGeomSetCategoryBits(info.getGeometry(), categoryBits);
  dGeomSetCollideBits(info.getGeometry(), collideBits);
}

void SceneObject::positionToPhysics() {
  dGeomID geometry = physicalInfo->getGeometry();
  // An ODE plane is not placeable: it has no position or rotation to set.
  if (geometry == nullptr || physicalInfo->isPlane()) return;
  const Ogre::Vector3& p = sceneNode->getPosition();
  const Ogre::Quaternion& q = sceneNode->getOrientation();
  dGeomSetPosition(geometry, p.x, p.y, p.z);
  // ODE expects the real part first, so no rotation is {1, 0, 0, 0}.
  const dQuaternion quaternion = {q.w, q.x, q.y, q.z};
  dGeomSetQuaternion(geometry, quaternion);
}

void SceneObject::positionFromPhysics() {
  dGeomID geometry = physicalInfo->getGeometry();
  if (geometry == nullptr) return;
  if (physicalInfo->isPlane()) {
    // A plane has no pose to copy back, so the node is held at the origin; its orientation is left
    // as it is.
    sceneNode->setPosition(0.0f, 0.0f, 0.0f);
    return;
  }
  const dReal* p = dGeomGetPosition(geometry);
  dQuaternion q;
  dGeomGetQuaternion(geometry, q);
  sceneNode->setPosition(static_cast<float>(p[0]), static_cast<float>(p[1]),
                         static_cast<float>(p[2]));
  sceneNode->setOrientation(static_cast<float>(q[0]), static_cast<float>(q[1]),
                            static_cast<float>(q[2]), static_cast<float>(q[3]));
}

void SceneObject::adoptPhysicsWorld(const SceneObject* source, bool rebuildSelf) {
  dWorldID world = source != nullptr ? source->physicalInfo->getWorld() : nullptr;
  dSpaceID space = source != nullptr ? source->physicalInfo->getSpace() : nullptr;
  // Must be compared before setWorldAndSpace overwrites the old values. An unchanged world skips
  // the rebuild, which keeps the existing body and its motion.
  const bool moved = physicalInfo->getWorld() != world || physicalInfo->getSpace() != space;
  physicalInfo->setWorldAndSpace(world, space);
  if (moved || rebuildSelf) {
    updatePhysicalInfo();
    positionToPhysics();
  }
  // The whole subtree moves to the same world, or out of it when source is null. The forced
  // rebuild applies to the first object only, so descendants rebuild only if their world or space
  // changed.
  for (SceneObject* child : children) child->adoptPhysicsWorld(source, false);
}

}  // namespace Pelmo
