/*
 * Bakes a new skeletal animation by running the IK solver once per merged key time of the source.
 * Each pass samples the source pose, reads the effector positions from it, shifts the chosen ones,
 * solves, and stores the resulting bone rotations as keys in the copy. The source animation is
 * only read, so its own tracks supply the key times even after their counterparts in the copy are
 * replaced.
 */
#include "animation/OffsetAnimationGenerator.h"

#include <OgreAnimation.h>
#include <OgreAnimationTrack.h>
#include <OgreBone.h>
#include <OgreEntity.h>
#include <OgreKeyFrame.h>
#include <OgreMesh.h>
#include <OgreSkeleton.h>

#include <map>

#include "animation/KeyTimeMerge.h"
#include "animation/Pose.h"
#include "core/OgreUtils.h"
#include "core/PelmoException.h"
#include "ik/IKSystem.h"
#include "math/Vect3.h"
#include "scene/AnimatedObject.h"
#include "threading/SynchCall.h"

namespace Pelmo {

OffsetAnimationGenerator::OffsetAnimationGenerator(std::unique_ptr<IKSystem> system)
    : ikSystem(std::move(system)) {}

OffsetAnimationGenerator::~OffsetAnimationGenerator() = default;

std::string OffsetAnimationGenerator::generateAnim(AnimatedObject* object,
                                                   const std::string& animationName,
                                                   const Vect3& offset,
                                                   const std::vector<bool>& applySwitches) {
  const std::string objectName = object->getName();
  Ogre::Entity* entity = object->getOgreEntity();
  if (entity == nullptr) throw PelmoException("No Entity for AnimatedObject '" + objectName + "'");
  if (!entity->hasSkeleton())
    throw PelmoException("No Skeleton for AnimatedObject '" + objectName + "'");
  // This is the skeleton of the mesh, not the entity's own instance, so the new animation belongs
  // to all entities that share the mesh.
  Ogre::Skeleton* skeleton = entity->getMesh()->getSkeleton().get();
  if (!skeleton->hasAnimation(animationName))
    throw PelmoException("No animation named '" + animationName + "' for AnimatedObject '" +
                         objectName + "'");
  const std::vector<std::string> effectors = ikSystem->getEffectorNames();
  // Switches and effectors are paired by index, so the counts must agree before the loop below
  // reads them.
  if (effectors.size() != applySwitches.size())
    throw PelmoException("The number of effectors (" + std::to_string(effectors.size()) +
                         ") doesn't match the number of apply switches provided (" +
                         std::to_string(applySwitches.size()) + ")");

  Ogre::Animation* source = skeleton->getAnimation(animationName);
  const std::string newName = object->generateUniqueMeshAnimationName(animationName + "-offset-");
  copyMeshAnimation(newName, entity->getMesh(), animationName);
  Ogre::Animation* copy = skeleton->getAnimation(newName);

  // Every IK bone gets a fresh track in the copy, keyed from its source track's key times.
  std::vector<const Ogre::NodeAnimationTrack*> sourceTracks;
  std::map<unsigned short, Ogre::NodeAnimationTrack*> newTracks;
  for (const std::string& boneName : ikSystem->getBoneNames()) {
    if (!skeleton->hasBone(boneName))
      throw PelmoException("No bone named '" + boneName + "' for AnimatedObject '" + objectName +
                           "'");
    Ogre::Bone* bone = skeleton->getBone(boneName);
    const unsigned short h = bone->getHandle();
    // A bone that the source does not animate still gets a track, but adds no key times of its
    // own.
    if (copy->hasNodeTrack(h)) {
      copy->destroyNodeTrack(h);
      sourceTracks.push_back(source->getNodeTrack(h));
    }
    newTracks[h] = copy->createNodeTrack(h, bone);
  }

  const unsigned short root = skeleton->getRootBones().front()->getHandle();
  forEachMergedKeyTime(sourceTracks, [&](float t) {
    Pose pose;
    Pose::sampleSkeletalAnimation(source, root, t, pose);
    Pose::addInitialState(pose, skeleton);
    std::vector<Ogre::Vector3> targets;
    for (size_t i = 0; i < effectors.size(); ++i) {
      // Each effector gets a target, moved or not: one with its switch off is held where the
      // source puts it. With an offset of (0, 1, 0), an effector at (2, 3, 0) aims for (2, 4, 0)
      // when switched on and for (2, 3, 0) otherwise.
      Ogre::Vector3 target = Pose::getBonePositionInPose(skeleton, effectors[i], pose);
      if (applySwitches[i]) target += Ogre::Vector3(offset.x, offset.y, offset.z);
      targets.push_back(target);
    }
    // The solver is loaded from the sampled pose at each key time, so it does not start from the
    // previous key's solution. The result must be back in the pose before the keys below are read
    // from it.
    ikSystem->readFromPose(pose);
    ikSystem->solve(targets);
    ikSystem->applyToPose(pose);
    // Only the rotation is set; translation and scale keep a new key frame's defaults of zero and
    // one.
    for (const auto& [handle, track] : newTracks)
      track->createNodeKeyFrame(t)->setRotation(pose.boneRotations[handle]);
  });

  // The entity's set of animation states was built before the copy existed and has no state for it
  // until refreshed.
  entity->refreshAvailableAnimationState();
  return newName;
}

std::string OffsetAnimationGenerator::generateAnimTS(AnimatedObject* object,
                                                     const std::string& animationName,
                                                     const Vect3& offset,
                                                     const std::vector<bool>& applySwitches) {
  // Capturing by reference works because the call has to finish before its string can be returned,
  // so the arguments outlive it.
  return callOnRenderThread(object->getRenderThread(), [&] {
    return generateAnim(object, animationName, offset, applySwitches);
  });
}

}  // namespace Pelmo
