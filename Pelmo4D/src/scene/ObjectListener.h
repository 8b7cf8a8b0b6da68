#pragma once

namespace Pelmo {

// Told of every frame of a scene object (before its animations and animators) and of its
// destruction. Listeners stay owned by whoever registers them.
class ObjectListener {
 public:
  ObjectListener() {}
  virtual ~ObjectListener() {}
  virtual void updating(float time, float dt) = 0;
  virtual void destroying() = 0;
};

}  // namespace Pelmo
