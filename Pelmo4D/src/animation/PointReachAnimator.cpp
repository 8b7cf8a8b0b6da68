/*
 * Steers an object towards a point by turning it a bounded amount on each update and then moving
 * it along its new looking direction, so the path curves until the object faces the target. The
 * orientation is computed before the step because the step is derived from it. Retargeting leaves
 * the node where it is and clears finished, so the motion carries on from the current pose.
 */
#include "animation/PointReachAnimator.h"

#include <OgreMatrix3.h>
#include <OgreSceneNode.h>

#include <algorithm>

#include "math/Rotation.h"

namespace Pelmo {

namespace {
// The angle brought into [-pi, pi].
float wrapToPi(float angle) {
  while (angle > Ogre::Math::PI) angle -= Ogre::Math::TWO_PI;
  while (angle < -Ogre::Math::PI) angle += Ogre::Math::TWO_PI;
  return angle;
}
// The change limited to at most the given magnitude.
float limitTurn(float change, float most) {
  return change > 0.0f ? std::min(change, most) : std::max(change, -most);
}
}  // namespace

PointReachAnimator::PointReachAnimator(SceneObject* object_, const Vect3& target_, float speed_,
                                       float turnSpeed_)
    : Animator(object_, POSITION | ORIENTATION),
      target(target_),
      speed(speed_),
      turnSpeed(turnSpeed_) {}

void PointReachAnimator::retarget(const Vect3& point) {
  target = point;
  finished = false;
}

void PointReachAnimator::update(float, float dt) {
  const Ogre::Vector3 p = node()->getPosition();
  // The comparison is exact, without a tolerance, and comes first so that a zero offset is not
  // turned into a looking direction.
  if (p.x == target.x && p.y == target.y && p.z == target.z) {
    finished = true;
    return;
  }
  const Ogre::Vector3 d(target.x - p.x, target.y - p.y, target.z - p.z);
  const Vect3 look = lookingDirection();
  Rotation wanted;
  wanted.vectorLookAt(look, d.x, d.y, d.z);
  Vect3 desired;
  wanted.toEAR(desired);
  const Ogre::Quaternion q = node()->getOrientation();
  Vect3 current;
  Rotation(q.x, q.y, q.z, q.w).toEAR(current);

  const float most = turnSpeed * dt;
  // With a current yaw of 3.0 and a desired one of -3.0 the difference of -6.0 wraps to about
  // 0.283, so the turn takes the short way across pi; with most at 0.1 the new yaw is 3.1.
  const float yaw = current.y + limitTurn(wrapToPi(desired.y - current.y), most);
  const float pitch = current.x + limitTurn(desired.x - current.x, most);
  Ogre::Matrix3 turned;
  turned.FromEulerAnglesYXZ(Ogre::Radian(yaw), Ogre::Radian(pitch), Ogre::Radian(current.z));
  const Ogre::Quaternion orientation(turned);
  node()->setOrientation(orientation);

  Ogre::Vector3 step = orientation * (Ogre::Vector3(look.x, look.y, look.z) * speed * dt);
  // A step at least as long as the remaining offset is replaced by that offset, which prevents
  // overshooting.
  if (step.length() >= d.length()) step = d;
  node()->translate(step, Ogre::Node::TS_PARENT);
}

}  // namespace Pelmo
