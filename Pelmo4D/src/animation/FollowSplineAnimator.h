#pragma once
#include <string>
#include <vector>

#include "animation/Animator.h"
#include "math/Vect3.h"

namespace Ogre {
class Animation;
class NodeAnimationTrack;
}  // namespace Ogre

namespace Pelmo {

// Moves the object along a spline through a path's points at a constant speed over the control
// polygon, and when turning also keys its orientation onto the spline's tangents. Mask 1, or 3
// when turning. Made by SceneObject::followSpline (turning) and translateOverSpline. Keeps a
// renderer animation named "path_player_animation<n>" (n counts constructions in the process)
// from construction to destruction, and logs the path's length and duration to "pelmo.log".
// A path without points, of length 0, or a speed that is not positive counts as already
// travelled: the object is put on the last point (if any) at the first update.
class FollowSplineAnimator : public Animator {
 public:
  // A copy would destroy the renderer animation twice.
  VANTOR_NO_COPY_NO_MOVE(FollowSplineAnimator);
  FollowSplineAnimator(bool turning, SceneObject* object, const std::vector<Vect3>& points,
                       float speed);
  ~FollowSplineAnimator() override;
  void update(float time, float dt) override;

  const std::string& getAnimationName() const { return animationName; }
  float getDuration() const { return duration; }

 private:
  // Puts the node on the track's last key frame.
  void land();

  bool turning;
  std::string animationName;
  float startTime;
  float duration;
  Ogre::Animation* animation;
  Ogre::NodeAnimationTrack* track;

  static int s_animationCounter;
};

}  // namespace Pelmo
