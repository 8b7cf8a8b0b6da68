#pragma once
#include <ode/ode.h>

#include <array>
#include <vector>

#include "Support/CopyPolicy.h"

namespace Pelmo {

class SceneObject;

// The physics record of one scene object: the world and collision space of the scene it hangs
// in (both null outside a scene tree), its rigid body and geometry (either may be null) with the
// body's mass, and the impulses given to it since the scene last applied them. The record owns
// its body and geometry and destroys them when they are rebuilt or when it is deleted; the
// world and space belong to the scene (ScenePhysicalInfo). The geometry's user data is the
// record, so collision code finds the object through it. Render thread only; nothing here
// raises an error.
class PhysicalInfo {
 public:
  // A copy would destroy the rigid body and its geometry twice.
  VANTOR_NO_COPY_NO_MOVE(PhysicalInfo);
  // Capsule axes, numbered as the physics library numbers them.
  static constexpr int ALONG_X = 1;
  static constexpr int ALONG_Y = 2;
  static constexpr int ALONG_Z = 3;

  explicit PhysicalInfo(SceneObject* owner);
  virtual ~PhysicalInfo();

  SceneObject* getOwner() const { return owner; }
  dWorldID getWorld() const { return world; }
  dSpaceID getSpace() const { return space; }
  // The scene's world and space, or null and null when the object leaves the tree.
  void setWorldAndSpace(dWorldID world, dSpaceID space);
  dBodyID getBody() const { return body; }
  dGeomID getGeometry() const { return geometry; }
  const dMass& getMass() const { return mass; }
  bool isPlane() const;

  // Zeroes the mass and destroys the geometry and the body.
  void destroyBodyAndGeometry();
  // Builders: a geometry in the space and, for a positive mass, a body of that total mass in the
  // world, bound to the geometry. Call them on a record without body and geometry that has a
  // world and a space.
  void buildSphere(float mass, float radius);
  // ALONG_X and ALONG_Y turn the capsule a quarter turn inside a geometry transform; ALONG_Z,
  // and any other value, keep the library's own capsule axis (z), for the mass as well.
  void buildCapsule(int orientation, float mass, float radius, float length);
  void buildBox(float mass, float x, float y, float z);
  // The plane a*x + b*y + c*z = d; never a body.
  void buildPlane(float a, float b, float c, float d);

  // Impulses waiting for the scene's next update, in the order given.
  void addImpulse(float x, float y, float z);
  const std::vector<std::array<float, 3>>& getImpulses() const { return impulses; }
  // Turns each pending impulse into the force that gives it over one step of stepSize and adds
  // it to the body, then empties the list. Without a body the impulses are dropped; returns how
  // many were dropped.
  size_t applyImpulses(float stepSize);

 private:
  // Gives the new geometry its user data and binds it to the body, when there is one.
  void finishGeometry();
  // A body of the given mass record in the world (only for a positive total mass).
  void createBody(const dMass& mass);

  SceneObject* owner;
  dWorldID world;
  dSpaceID space;
  dBodyID body;
  dMass mass;
  dGeomID geometry;
  std::vector<std::array<float, 3>> impulses;
};

}  // namespace Pelmo
