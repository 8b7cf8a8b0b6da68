#pragma once
#include <ode/ode.h>

#include <cstdint>
#include <exception>
#include <functional>
#include <map>

#include "Support/CopyPolicy.h"

namespace Pelmo {

class CollisionInfo;
class SceneObject;
class Vect3;

// The physics of one scene: a world with gravity (0, -9.81, 0), a hash collision space, the group
// of contact joints made by one collision pass, and the contact parameters by collision
// category. The scene owns it; it owns the world, the space and the group, and destroys them
// with itself, after the scene has destroyed every body and geometry in them. Render thread
// only; nothing here raises an error.
class ScenePhysicalInfo {
 public:
  // A copy would destroy the physics world, space and contact group twice.
  VANTOR_NO_COPY_NO_MOVE(ScenePhysicalInfo);
  // Told of one touching pair: the owners of the two geometries and the mean contact point.
  using ContactHandler = std::function<void(SceneObject*, SceneObject*, const Vect3&)>;
  // At most this many contact points per pair and pass.
  static constexpr int kMaxContacts = 16;

  ScenePhysicalInfo();
  virtual ~ScenePhysicalInfo();

  dWorldID getWorld() const { return world; }
  dSpaceID getSpace() const { return space; }
  dJointGroupID getContactGroup() const { return contactGroup; }

  // Stores the contact parameters built from the info under the category key, unless the key
  // already has parameters (the first entry for a key stays).
  void addCollisionInfo(std::uint32_t categoryBits, const CollisionInfo& info);
  void clearCollisionMap();
  const std::map<std::uint32_t, dContact>& getCollisionMap() const { return collisionMap; }
  // The parameters for a key: the map's entry, or no optional parameters and no friction.
  dContact contactTemplate(std::uint32_t key) const;

  // One sub-step: advances the world by the step (iterative stepper), empties the contact group,
  // then runs collision detection over the space, making the contact joints that act in the next
  // advance and telling the handler of every touching pair. An error of the handler ends the
  // telling for this pass and is rethrown once the pass is over.
  void step(float stepSize, const ContactHandler& onContact);

 private:
  static void nearCallback(void* data, dGeomID first, dGeomID second);
  void collide(dGeomID first, dGeomID second);

  dWorldID world;
  dSpaceID space;
  dJointGroupID contactGroup;
  std::map<std::uint32_t, dContact> collisionMap;
  const ContactHandler* handler;  // set during a collision pass
  // The handler's error in the current pass. The physics library locks the space during a pass
  // and unlocks it only when the pass returns normally: an exception must not cross it.
  std::exception_ptr handlerError;
};

}  // namespace Pelmo
