#pragma once
#include "animation/Animator.h"
#include "math/Vect3.h"

namespace Pelmo {

// Moves the object's node (position relative to its parent) to a target in a given time, linearly
// or eased. Mask 1. Made by SceneObject::translateTo.
class TranslationAnimator : public Animator {
 public:
  VANTOR_DEFAULT_COPY_AND_MOVE(TranslationAnimator);
  TranslationAnimator(SceneObject* object, const Vect3& target, float duration, bool smooth);
  void update(float time, float dt) override;

 private:
  Vect3 target;
  float duration;
  Vect3 start;
  float startTime;
  bool smooth;
};

}  // namespace Pelmo
