#pragma once
#include "Support/CopyPolicy.h"

namespace Pelmo {

// Told of every frame of a scene object (before its animations and animators) and of its
// destruction. Listeners stay owned by whoever registers them.
class ObjectListener {
 public:
  virtual ~ObjectListener() {}
  virtual void updating(float time, float dt) = 0;
  virtual void destroying() = 0;

 protected:
  // An interface: implementations decide whether they copy.
  ObjectListener() {}
  VANTOR_DEFAULT_COPY_AND_MOVE(ObjectListener);
};

}  // namespace Pelmo
