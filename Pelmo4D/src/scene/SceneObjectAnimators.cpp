// Scene object: animators and the motion operations that make them.
#include <OgreSceneNode.h>

#include <algorithm>

#include "animation/FollowSplineAnimator.h"
#include "animation/MultiPointReachAnimator.h"
#include "animation/PointReachAnimator.h"
#include "animation/RotationAnimator.h"
#include "animation/SmoothLookAtAnimator.h"
#include "animation/TimeGivenPointReachAnimator.h"
#include "animation/TranslationAnimator.h"
#include "scene/PathObject.h"
#include "scene/SceneObject.h"
#include "threading/SynchCall.h"

namespace Pelmo {

// Deletes an animator; a smooth look-at one stops being a looker of its target first.
void SceneObject::disposeAnimator(Animator* animator) {
  // The entry searched for is this object, so the animator passed in must be one of its own;
  // taking the pointer out of the animators list is left to the caller.
  if (auto* look = dynamic_cast<SmoothLookAtAnimator*>(animator)) {
    std::vector<SceneObject*>& targetLookers = look->getOther()->lookers;
    const auto found = std::find(targetLookers.begin(), targetLookers.end(), this);
    // Erases one entry only, which matches the single push_back that addAnimator makes for a
    // look-at animator.
    if (found != targetLookers.end()) targetLookers.erase(found);
  }
  delete animator;
}

// Takes over the pointer and first deletes each listed animator whose property mask shares a bit
// with the new one, so that two of them don't drive the same property. With masks 1, 2 and 4 in
// the list, a new mask of 3 drops the first two and keeps the third.
void SceneObject::addAnimator(Animator* animator) {
  for (auto it = animators.begin(); it != animators.end();) {
    if (((*it)->getPropertyMask() & animator->getPropertyMask()) != 0) {
      disposeAnimator(*it);
      it = animators.erase(it);
    } else {
      ++it;
    }
  }
  // Registering after the loop keeps the order right when one look-at replaces another with the
  // same target: the old entry is erased, then the new one added.
  if (auto* look = dynamic_cast<SmoothLookAtAnimator*>(animator))
    look->getOther()->lookers.push_back(this);
  animators.push_back(animator);
}

void SceneObject::removeAllAnimators() {
  // The copy lets the member list be emptied first, so it holds no pointer to a deleted animator
  // while the disposal runs.
  const std::vector<Animator*> current = animators;
  animators.clear();
  for (Animator* animator : current) disposeAnimator(animator);
}

// The target must still be alive here, because disposeAnimator reads its lookers list. That list
// shrinks during the call, so a caller that walks it needs to walk a copy.
void SceneObject::forgetLookTarget(SceneObject* target) {
  for (auto it = animators.begin(); it != animators.end();) {
    auto* look = dynamic_cast<SmoothLookAtAnimator*>(*it);
    if (look != nullptr && look->getOther() == target) {
      disposeAnimator(look);
      it = animators.erase(it);
    } else {
      ++it;
    }
  }
}

// Animators added during the walk go to the end of the list, and the size is read again on each
// pass, so they run in the same call with the same time and dt.
void SceneObject::updateAnimators(float time, float dt) {
  // An animator may add animators to its own object while it runs: walk by index and look each
  // one up again after its update.
  for (size_t i = 0; i < animators.size();) {
    Animator* animator = animators[i];
    animator->update(time, dt);
    const auto at = std::find(animators.begin(), animators.end(), animator);
    // The index stays put because the next animator has moved into this place: if A in the list A,
    // B adds C in its own stead, the list becomes B, C and index 0 now means B.
    if (at == animators.end()) continue;  // replaced meanwhile (already deleted)
    if (animator->isFinished()) {
      // Leaves the list before it is deleted, so that disposeAnimator never runs with a dangling
      // pointer in it.
      animators.erase(at);
      disposeAnimator(animator);
      i = static_cast<size_t>(at - animators.begin());
    } else {
      // Counts from where the animator stands now, since its update may have removed one in front
      // of it: if B at index 1 has moved to 0, the walk goes on at 1 and doesn't skip its
      // successor.
      i = static_cast<size_t>(at - animators.begin()) + 1;
    }
  }
}

void SceneObject::reachPoint(const Vect3& point, float speed, float turnSpeed) {
  addAnimator(new PointReachAnimator(this, point, speed, turnSpeed));
}

// The number of arguments alone picks the overload: here the float is a duration, while with a
// further float behind it the same position means a speed.
void SceneObject::reachPoint(const Vect3& point, float time) {
  addAnimator(new TimeGivenPointReachAnimator(this, point, time));
}

// Reads the target's position once, so later moves of the target are not followed; smoothLookAt
// differs in handing the target itself to its animator.
void SceneObject::reachObject(SceneObject* target, float speed, float turnSpeed) {
  Vect3 where;
  target->getAbsoluteTranslation(where);
  reachPoint(where, speed, turnSpeed);
}

void SceneObject::followSpline(PathObject* path, float speed) {
  std::vector<Vect3> points;
  path->getPoints(points);
  addAnimator(new FollowSplineAnimator(true, this, points, speed));
}

void SceneObject::translateOverSpline(PathObject* path, float time) {
  std::vector<Vect3> points;
  path->getPoints(points);
  // The speed is derived from the wanted duration: a path of length 12 with time 4 gives speed 3.
  // The time is a divisor and has to be greater than zero.
  addAnimator(new FollowSplineAnimator(false, this, points, path->getLength() / time));
}

void SceneObject::translateTo(const Vect3& position, float time, bool smooth) {
  addAnimator(new TranslationAnimator(this, position, time, smooth));
}

void SceneObject::rotateTo(const Rotation& rotation, float time, bool smooth) {
  addAnimator(new RotationAnimator(this, rotation, time, smooth));
}

void SceneObject::followPath(PathObject* path, float speed, float turnSpeed) {
  std::vector<Vect3> points;
  path->getPoints(points);
  addAnimator(new MultiPointReachAnimator(this, points, speed, turnSpeed));
}

void SceneObject::smoothLookAt(SceneObject* target, float maxTurnSpeed, float gain) {
  addAnimator(new SmoothLookAtAnimator(this, target, maxTurnSpeed, gain));
}

// The lambda captures this and the parameters by reference, so callOnRenderThread must not return
// before the lambda has run. The same holds for the other TS methods.
void SceneObject::reachPointTS(const Vect3& point, float speed, float turnSpeed) {
  callOnRenderThread(getRenderThread(), [&] { reachPoint(point, speed, turnSpeed); });
}
void SceneObject::reachPointTS(const Vect3& point, float time) {
  callOnRenderThread(getRenderThread(), [&] { reachPoint(point, time); });
}
void SceneObject::reachObjectTS(SceneObject* target, float speed, float turnSpeed) {
  callOnRenderThread(getRenderThread(), [&] { reachObject(target, speed, turnSpeed); });
}
void SceneObject::followSplineTS(PathObject* path, float speed) {
  callOnRenderThread(getRenderThread(), [&] { followSpline(path, speed); });
}
// The path's points and its length are both read inside the one lambda, so they belong to the same
// state of the path as far as render thread work goes.
void SceneObject::translateOverSplineTS(PathObject* path, float time) {
  callOnRenderThread(getRenderThread(), [&] { translateOverSpline(path, time); });
}
void SceneObject::translateToTS(const Vect3& position, float time, bool smooth) {
  callOnRenderThread(getRenderThread(), [&] { translateTo(position, time, smooth); });
}
void SceneObject::rotateToTS(const Rotation& rotation, float time, bool smooth) {
  callOnRenderThread(getRenderThread(), [&] { rotateTo(rotation, time, smooth); });
}
void SceneObject::followPathTS(PathObject* path, float speed, float turnSpeed) {
  callOnRenderThread(getRenderThread(), [&] { followPath(path, speed, turnSpeed); });
}
// Touches two objects in one call, since addAnimator also writes to the target's lookers list.
void SceneObject::smoothLookAtTS(SceneObject* target, float maxTurnSpeed, float gain) {
  callOnRenderThread(getRenderThread(), [&] { smoothLookAt(target, maxTurnSpeed, gain); });
}

}  // namespace Pelmo
