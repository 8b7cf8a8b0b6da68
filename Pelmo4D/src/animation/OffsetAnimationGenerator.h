#pragma once
#include <memory>
#include <string>
#include <vector>
#include "Support/CopyPolicy.h"

namespace Pelmo {

class AnimatedObject;
class IKSystem;
class Vect3;

// Makes a variant of a skeletal animation in which chosen hands reach a fixed offset away from
// where the source animation puts them: the animation is copied under a new name, and the bones
// of the IK system get new tracks keyed at every key time of their source tracks (merged across
// tracks, up to the last key of the track that ends last) with the IK's solution for the moved
// targets. Made by AnimatedObject::createJacobianOffsetGenerator with an IK system of its own.
// Copies drive the same IK system, which goes with the last generator that holds it.
//
// generateAnim changes the mesh's and the skeleton's animations: it runs on the render thread;
// other threads call generateAnimTS. Throws PelmoException: "No Entity for AnimatedObject '...'",
// "No Skeleton for AnimatedObject '...'", "No animation named '...' for AnimatedObject '...'",
// "The number of effectors (n) doesn't match the number of apply switches provided (m)", "No bone
// named '...' for AnimatedObject '...'", and the renderer's text when the source animation is not
// also a mesh animation.
class OffsetAnimationGenerator {
 public:
  VANTOR_DEFAULT_COPY_AND_MOVE(OffsetAnimationGenerator);
  explicit OffsetAnimationGenerator(std::unique_ptr<IKSystem> ikSystem);
  virtual ~OffsetAnimationGenerator();

  // The name of the new animation ("<animation>-offset-animation_<n>"). applySwitches holds one
  // flag per effector of the IK system: a set flag moves that effector by the offset.
  std::string generateAnim(AnimatedObject* object, const std::string& animationName,
                           const Vect3& offset, const std::vector<bool>& applySwitches);
  std::string generateAnimTS(AnimatedObject* object, const std::string& animationName,
                             const Vect3& offset, const std::vector<bool>& applySwitches);

  IKSystem* getIKSystem() const { return ikSystem.get(); }

 private:
  std::shared_ptr<IKSystem> ikSystem;
};

}  // namespace Pelmo
