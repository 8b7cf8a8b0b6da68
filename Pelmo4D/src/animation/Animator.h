#pragma once
#include "Support/CopyPolicy.h"

namespace Ogre {
class SceneNode;
}  // namespace Ogre

namespace Pelmo {

class SceneObject;
class Vect3;

// A per-frame behaviour of one scene object: it changes some properties of the object over time
// until it sets its finished flag. The object owns its animators (SceneObject::addAnimator),
// runs them every frame that advances time and deletes each after the update that finished it.
// The property mask says what it drives (1 position, 2 orientation, 16 field of view, 32 light
// colour, 64 light attenuation, 128 spot cone, 256 clip distances): a new animator replaces the
// object's animators whose mask shares a bit with its own. An animator owns nothing: a copy
// drives the same object and belongs to whoever adds it. Runs on the render thread.
class Animator {
 public:
  VANTOR_DEFAULT_COPY_AND_MOVE(Animator);
  enum PropertyBits {
    POSITION = 1,
    ORIENTATION = 2,
    FIELD_OF_VIEW = 16,
    LIGHT_COLOUR = 32,
    LIGHT_ATTENUATION = 64,
    SPOT_CONE = 128,
    CLIP_DISTANCES = 256
  };

  Animator(SceneObject* object, int propertyMask);
  virtual ~Animator();
  // Advances the behaviour to the absolute frame time; dt is the step since the last frame.
  virtual void update(float time, float dt) = 0;

  int getPropertyMask() const { return propertyMask; }
  bool isFinished() const { return finished; }

 protected:
  // The timed law shared by the animators that reach a target in a given time: the fraction of
  // the way at this time, eased by smoothstep when asked; 1 (and finished set) once the duration
  // has passed, including a duration of 0 or less.
  float timedFraction(float time, float startTime, float duration, bool ease);
  // a + (b - a) * s, exactly b once s reaches 1.
  static float mix(float a, float b, float s);
  // Puts the node (in its parent's frame) at start + (target - start) * s, exactly target at 1.
  void setPositionBetween(const Vect3& start, const Vect3& target, float s);
  Ogre::SceneNode* node() const;
  // The object's looking direction, in its own frame.
  Vect3 lookingDirection() const;

  SceneObject* object;
  int propertyMask;
  bool finished;
};

}  // namespace Pelmo
