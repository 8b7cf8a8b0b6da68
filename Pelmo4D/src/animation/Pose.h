#pragma once
#include <OgreQuaternion.h>
#include <OgreVector.h>
#include "Support/CopyPolicy.h"

#include <map>
#include <string>

namespace Pelmo {

// What animation tracks fill and what an animated object applies: rotations of bones by bone
// handle (relative to the initial state when they come from key frames, relative to the parent
// bone after addInitialState), blend-shape weights by pose index, and an optional translation of
// the root bone. Bones and blend shapes absent from the maps are not animated.
class Pose {
 public:
  VANTOR_DEFAULT_COPY_AND_MOVE(Pose);
  Pose();

  bool hasRootTranslation() const;

  // Root translation from the root bone's track (or not set without one) and the rotation of every
  // node track at `time`, replacing existing entries. An animation of length 0 gives the rotations
  // of key frame 0.
  static void sampleSkeletalAnimation(const Ogre::Animation* animation, unsigned short rootHandle,
                                      float time, Pose& pose);
  // Weights of the blend shapes that the shared-geometry pose track references at `time`.
  static void sampleBlendShapeAnimation(const Ogre::Animation* animation, float time, Pose& pose);
  // Composes the pose with the skeleton's initial (binding) state, in place.
  static void addInitialState(Pose& pose, const Ogre::Skeleton* skeleton);
  // Position of the named bone in skeleton space with the pose's rotations applied to its
  // ancestors (scale and the root translation are ignored). Throws PelmoException.
  static Ogre::Vector3 getBonePositionInPose(const Ogre::Skeleton* skeleton,
                                             const std::string& boneName, const Pose& pose);

  // Multi-line text of the pose's content.
  std::string dump() const;

  std::map<unsigned short, Ogre::Quaternion> boneRotations;
  std::map<unsigned short, float> blendShapeWeights;
  // x equal to the largest float marks "not set".
  Ogre::Vector3 rootTranslation;
};

}  // namespace Pelmo
