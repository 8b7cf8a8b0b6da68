// The animated object's inverse kinematics (installed systems, targets, reset, the offset
// generator) and the meshes hung on its bones.
#include <OgreBone.h>
#include <OgreEntity.h>
#include <OgreException.h>
#include <OgreMesh.h>
#include <OgreSceneManager.h>
#include <OgreSkeletonInstance.h>
#include <OgreTagPoint.h>

#include <algorithm>
#include <iostream>

#include "animation/OffsetAnimationGenerator.h"
#include "core/EngineContext.h"
#include "core/PelmoException.h"
#include "ik/IKJacobianSystem.h"
#include "scene/AnimatedObject.h"

namespace Pelmo {

namespace {

// Copies the three components unchanged, with no scaling or change of axes, so both types must use
// the same space and units.
Ogre::Vector3 toOgreVector(const Vect3& v) { return Ogre::Vector3(v.x, v.y, v.z); }

// The name of the bone that carries an attached object, "" when it hangs on no bone.
std::string carryingBoneName(const Ogre::MovableObject* object) {
  // For an object attached to a bone, the parent node is a tag point and the tag point's own
  // parent is the bone. The cast gives null for any other kind of parent, which ends in the empty
  // name.
  const Ogre::Node* tagPoint = object->getParentNode();
  const Ogre::Bone* bone =
      tagPoint != nullptr ? dynamic_cast<const Ogre::Bone*>(tagPoint->getParent()) : nullptr;
  return bone != nullptr ? bone->getName() : std::string();
}

}  // namespace

// Adds one more solver and leaves the earlier ones in place. The order of installation is the
// order in which setHandleBonePosition runs them. An Ogre error during construction leaves the
// list as it was.
void AnimatedObject::installIKJacobianSystem() {
  requireSkeleton();
  try {
    ikSystems.push_back(std::make_unique<IKJacobianSystem>(getOgreEntity()->getSkeleton()));
  } catch (const Ogre::Exception& e) {
    throw PelmoException(e.what());
  }
}

// Takes the first two positions as targets and ignores further ones. All installed systems share a
// single pose: each starts from what the one before it left, and the character is changed once,
// after the last.
void AnimatedObject::setHandleBonePosition(const std::vector<Vect3>& positions) {
  requireSkeleton();
  if (positions.size() < 2)
    throw PelmoException("Two target positions are needed, got " +
                         std::to_string(positions.size()));
  const std::vector<Ogre::Vector3> targets = {toOgreVector(positions[0]),
                                              toOgreVector(positions[1])};
  Pose pose;
  getCurrentPose(pose);
  for (const auto& system : ikSystems) {
    system->readFromPose(pose);
    system->solve(targets);
    system->applyToPose(pose);
  }
  applyPose(pose);
}

void AnimatedObject::setHandleBonePosition(const std::string& bone, const Vect3& position) {
  requireSkeleton();
  Ogre::SkeletonInstance* skeleton = getOgreEntity()->getSkeleton();
  try {
    // The result is not used. The lookup makes an unknown bone name fail here, before any system
    // has moved the character.
    skeleton->getBone(bone);
  } catch (const Ogre::Exception& e) {
    throw PelmoException(e.what());
  }
  // Each system moves the named handle and keeps the others where they are; its result is put
  // on the character.
  for (const auto& system : ikSystems) {
    Pose pose;
    // The pose is read again for each system, after the applyPose of the round before.
    getCurrentPose(pose);
    std::vector<Ogre::Vector3> targets;
    // Targets must follow the order of the effector names, because solve receives positions
    // without names. With effectors A and B and bone B, the list is A's present position, then the
    // requested one.
    for (const std::string& handle : system->getEffectorNames())
      targets.push_back(handle == bone ? toOgreVector(position)
                                       : Pose::getBonePositionInPose(skeleton, handle, pose));
    system->readFromPose(pose);
    system->solve(targets);
    system->applyToPose(pose);
    applyPose(pose);
  }
}

// Besides turning the bones, this drops every installed system, so installIKJacobianSystem must
// run again before handles can move anything.
void AnimatedObject::resetAnimatedObject() {
  requireSkeleton();
  try {
    for (Ogre::Bone* bone : getOgreEntity()->getSkeleton()->getBones())
      bone->setOrientation(Ogre::Quaternion::IDENTITY);
  } catch (const Ogre::Exception& e) {
    throw PelmoException(e.what());
  }
  ikSystems.clear();
}

// The generator owns a system of its own, separate from ikSystems, so clearing that list does not
// touch it. No pointer to the generator is kept here; the caller holds the only one.
OffsetAnimationGenerator* AnimatedObject::createJacobianOffsetGenerator() {
  requireSkeleton();
  return new OffsetAnimationGenerator(
      std::make_unique<IKJacobianSystem>(getOgreEntity()->getSkeleton()));
}

// Meshes on bones -------------------------------------------------------------------------------

std::string AnimatedObject::attachMeshToBodyPart(const std::string& file, std::string bodyPart) {
  Ogre::Entity* ownEntity = getOgreEntity();
  if (ownEntity == nullptr) throw PelmoException("No MESH for this Animated Object");
  Ogre::Entity* attached = createOgreEntity(file);
  Ogre::TagPoint* tagPoint = nullptr;
  try {
    tagPoint = ownEntity->attachObjectToBone(bodyPart, attached);
  } catch (const Ogre::Exception& e) {
    // The new entity hangs on nothing at this point, so it is destroyed here or it would stay in
    // the scene manager.
    context->getSceneManager()->destroyEntity(attached);
    throw PelmoException("Exception attaching Mesh '" + file + "' to body part '" + bodyPart +
                         "': " + e.what());
  }
  std::cerr << "Created tagpoint '" << tagPoint->getName() << "'\n";
  // This name is the key that detachMesh looks for and listAttachedMeshes reports.
  return attached->getName();
}

void AnimatedObject::detachMeshesFromBodyPart(const std::string& bodyPart) {
  Ogre::Entity* ownEntity = getOgreEntity();
  if (ownEntity == nullptr) return;
  // Matches are gathered first, because detaching inside the first loop would change the list
  // being walked.
  std::vector<Ogre::MovableObject*> onBone;
  for (Ogre::MovableObject* object : ownEntity->getAttachedObjects())
    if (carryingBoneName(object) == bodyPart) onBone.push_back(object);
  for (Ogre::MovableObject* object : onBone) {
    ownEntity->detachObjectFromBone(object);
    context->getSceneManager()->destroyMovableObject(object);
  }
}

void AnimatedObject::detachMesh(const std::string& attachmentName) {
  Ogre::Entity* ownEntity = getOgreEntity();
  if (ownEntity == nullptr) return;
  for (Ogre::MovableObject* object : ownEntity->getAttachedObjects()) {
    if (object->getName() != attachmentName) continue;
    ownEntity->detachObjectFromBone(object);
    context->getSceneManager()->destroyMovableObject(object);
    // The loop has to end here: the detach has changed the list and its iterators can no longer be
    // used.
    return;
  }
}

void AnimatedObject::detachAllAttachedMeshes() {
  Ogre::Entity* ownEntity = getOgreEntity();
  if (ownEntity == nullptr) return;
  // A copy: every detach changes the entity's list.
  const std::vector<Ogre::MovableObject*> all(ownEntity->getAttachedObjects().begin(),
                                              ownEntity->getAttachedObjects().end());
  for (Ogre::MovableObject* object : all) {
    ownEntity->detachObjectFromBone(object);
    context->getSceneManager()->destroyMovableObject(object);
  }
}

// Appends to the caller's list. Only the new names are sorted: a list holding z, with b and a
// attached, becomes z, a, b.
void AnimatedObject::listAttachedMeshes(std::vector<std::string>& names) {
  Ogre::Entity* ownEntity = getOgreEntity();
  if (ownEntity == nullptr) return;
  std::vector<std::string> sorted;
  for (const Ogre::MovableObject* object : ownEntity->getAttachedObjects())
    sorted.push_back(object->getName());
  std::sort(sorted.begin(), sorted.end());
  names.insert(names.end(), sorted.begin(), sorted.end());
}

}  // namespace Pelmo
