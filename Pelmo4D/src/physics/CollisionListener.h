#pragma once
#include "Support/CopyPolicy.h"

namespace Pelmo {

class SceneObject;
class Vect3;

// Told of the contacts of a scene's physics world: once per touching pair of geometries and per
// collision pass (a frame has one pass per physics sub-step), with the two objects and the mean
// of the contact points. Runs on the render thread inside the collision pass, while the scene's
// collision space is locked: a listener must not move, rebuild, create or destroy physics
// geometry of that scene's objects (no pose changes of objects with physics enabled, no physics
// setters, no object destruction); it may record the event for later. A scene owns the listeners
// registered with it and deletes them when it is cleared or destroyed.
class CollisionListener {
 public:
  virtual ~CollisionListener() {}
  virtual void collisionDetected(SceneObject* first, SceneObject* second,
                                 const Vect3& position) = 0;

  CollisionListener() {}
  // An interface: implementations decide whether they copy.
  VANTOR_DEFAULT_COPY_AND_MOVE(CollisionListener);
};

}  // namespace Pelmo
