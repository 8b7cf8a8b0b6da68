/*
 * Bakes the whole ride into a key-framed node track in the constructor; update then samples that
 * track at the time passed since the first update and writes the result to the node itself. The
 * renderer's animation serves only as a store for the keys, so the destructor takes it out of the
 * scene manager again.
 */
#include "animation/FollowSplineAnimator.h"

#include <OgreAnimation.h>
#include <OgreAnimationTrack.h>
#include <OgreKeyFrame.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>
#include <OgreSimpleSpline.h>
#include <OgreStringConverter.h>

#include "core/EngineContext.h"
#include "core/OgreUtils.h"
#include "scene/SceneObject.h"

namespace Pelmo {

// Keeps the animation names apart, since the scene manager refuses to create a second animation
// under a name in use.
int FollowSplineAnimator::s_animationCounter = 1;

FollowSplineAnimator::FollowSplineAnimator(bool turning_, SceneObject* object_,
                                           const std::vector<Vect3>& points, float speed)
    : Animator(object_, turning_ ? (POSITION | ORIENTATION) : POSITION),
      turning(turning_),
      animationName("path_player_animation" + std::to_string(s_animationCounter++)),
      startTime(-1.0f),
      duration(0.0f),
      animation(nullptr),
      track(nullptr) {
  std::vector<Ogre::Vector3> controlPoints;
  for (const Vect3& p : points) controlPoints.emplace_back(p.x, p.y, p.z);
  Ogre::SimpleSpline spline;
  fillSpline(spline, controlPoints);
  const float length = splineLength(spline);
  // A speed of 0 gives no finite number here; the test after the log line turns that into 0 before
  // the animation is created.
  duration = length / speed;
  object->getEngineContext()->logPrint("Path length is=" + Ogre::StringConverter::toString(length) +
                                       ". Duration will be " +
                                       Ogre::StringConverter::toString(duration) + " seconds.");
  // No length or no speed: nothing to travel (and no finite duration to key).
  if (!(length > 0.0f) || !(speed > 0.0f)) duration = 0.0f;

  Ogre::SceneManager* manager = object->getEngineContext()->getSceneManager();
  animation = manager->createAnimation(animationName, duration);
  animation->setInterpolationMode(Ogre::Animation::IM_SPLINE);
  animation->setRotationInterpolationMode(Ogre::Animation::RIM_LINEAR);
  track = animation->createNodeTrack(0, node());

  std::vector<float> times;
  splinePointTimes(times, spline, speed);
  std::vector<Ogre::Quaternion> rotations;
  const Vect3 look = lookingDirection();
  splineRotations(rotations, spline, Ogre::Vector3(look.x, look.y, look.z));
  for (size_t i = 0; i < controlPoints.size(); ++i) {
    // With a duration of 0 the keys all sit at time 0, and only land() reads them.
    Ogre::TransformKeyFrame* key = track->createNodeKeyFrame(duration > 0.0f ? times[i] : 0.0f);
    key->setTranslate(controlPoints[i]);
    key->setRotation(rotations[i]);
    key->setScale(Ogre::Vector3::UNIT_SCALE);
  }
  node()->setFixedYawAxis(true, Ogre::Vector3::UNIT_Y);
}

FollowSplineAnimator::~FollowSplineAnimator() {
  Ogre::SceneManager* manager = object->getEngineContext()->getSceneManager();
  // The scene manager or the animation may already be gone, and destroying an unknown name would
  // throw.
  if (manager != nullptr && manager->hasAnimation(animationName))
    manager->destroyAnimation(animationName);
}

void FollowSplineAnimator::land() {
  if (track->getNumKeyFrames() == 0) return;
  const Ogre::TransformKeyFrame* last =
      track->getNodeKeyFrame(static_cast<unsigned short>(track->getNumKeyFrames() - 1));
  // Without turning the mask claims only the position, so the orientation is left as it is.
  if (turning) node()->setOrientation(last->getRotation());
  node()->setPosition(last->getTranslate());
}

void FollowSplineAnimator::update(float time, float) {
  if (startTime == -1.0f) {
    startTime = time;
    if (duration <= 0.0f) {
      finished = true;
      land();
    }
    // The first update only fixes the start time; the node moves from the second one on.
    return;
  }
  // For example, a length of 10 at speed 2 lasts 5: started at time 3, the track is sampled at 2
  // when the time is 5, and the node lands from time 8 on.
  const float t = time - startTime;
  if (duration <= t) {
    if (!finished) {
      finished = true;
      land();
    }
    return;
  }
  // A key frame without a parent track, used as a plain buffer for the interpolated values.
  Ogre::TransformKeyFrame sample(nullptr, 0.0f);
  track->getInterpolatedKeyFrame(Ogre::TimeIndex(t), &sample);
  if (turning) node()->setOrientation(sample.getRotation());
  node()->setPosition(sample.getTranslate());
}

}  // namespace Pelmo
