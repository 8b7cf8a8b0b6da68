/*
 * Follows another object by steering pitch and yaw separately, each with a turn rate that is
 * remembered between updates. An update derives the desired angles from the offset to the other
 * object, passes each channel through turnChannel, and rebuilds the orientation with the current
 * roll unchanged. Since the rates persist, a turn starts gently instead of at full speed.
 */
#include "animation/SmoothLookAtAnimator.h"

#include <OgreSceneNode.h>

#include <algorithm>

#include "math/Rotation.h"
#include "math/Vect3.h"
#include "scene/SceneObject.h"

namespace Pelmo {

SmoothLookAtAnimator::SmoothLookAtAnimator(SceneObject* object_, SceneObject* other_,
                                           float maxRate_, float gain_)
    : Animator(object_, ORIENTATION),
      other(other_),
      maxRate(maxRate_),
      gain(gain_),
      pitchRate(0.0f),
      yawRate(0.0f) {}

// The wanted rate is proportional to the error. The rate builds up to it by gain * dt per call,
// but drops to it at once when it is already higher in the same direction. With gain 2, error 0.5,
// dt 0.1 and a rate of 0, the wanted rate is 1, the new rate 0.2 and the step 0.02.
float SmoothLookAtAnimator::turnChannel(float current, float desired, float error, float& rate,
                                        float dt) const {
  const float wanted = gain * error;
  if (wanted >= 0.0f && wanted > rate)
    rate += gain * dt;
  else if (wanted <= 0.0f && wanted < rate)
    rate -= gain * dt;
  else
    rate = wanted;
  rate = std::max(-maxRate, std::min(maxRate, rate));
  const float step = rate * dt;
  // A step that would pass the desired angle ends on it, which avoids swinging around the target.
  if ((step > 0.0f && error < step) || (step < 0.0f && error > step)) return desired;
  return current + step;
}

void SmoothLookAtAnimator::update(float, float dt) {
  // Refreshes the other node's derived transform before its position is read below.
  other->getHighestAttachNode()->_update(true, true);
  const Ogre::Vector3 d =
      other->getHighestAttachNode()->_getDerivedPosition() - node()->getPosition();
  Rotation wanted;
  wanted.vectorLookAt(lookingDirection(), d.x, d.y, d.z);
  Vect3 desired;
  wanted.toEAR(desired);
  const Ogre::Quaternion q = node()->getOrientation();
  Vect3 current;
  Rotation(q.x, q.y, q.z, q.w).toEAR(current);

  const float pitch = turnChannel(current.x, desired.x, desired.x - current.x, pitchRate, dt);
  // The error is wrapped, not the desired angle, so the yaw channel turns the short way round.
  float yawError = desired.y - current.y;
  while (yawError > Ogre::Math::PI) yawError -= Ogre::Math::TWO_PI;
  while (yawError < -Ogre::Math::PI) yawError += Ogre::Math::TWO_PI;
  const float yaw = turnChannel(current.y, desired.y, yawError, yawRate, dt);
  Rotation turned;
  turned.fromEAR(pitch, yaw, current.z);
  node()->setOrientation(turned.w, turned.x, turned.y, turned.z);
  if (object->isPhysicsEnabled()) object->positionToPhysics();
}

}  // namespace Pelmo
