// The animated object: construction, the mesh hooks with the ".animrefs" list, the frame step,
// the pose machinery, clips and the bone and animation queries.
#include "scene/AnimatedObject.h"

#include <OgreAnimation.h>
#include <OgreAnimationState.h>
#include <OgreAnimationTrack.h>
#include <OgreBone.h>
#include <OgreEntity.h>
#include <OgreException.h>
#include <OgreKeyFrame.h>
#include <OgreMesh.h>
#include <OgrePose.h>
#include <OgreSceneManager.h>
#include <OgreSkeletonInstance.h>
#include <OgreStringConverter.h>

#include <fstream>
#include <iostream>
#include <limits>
#include <utility>

#include "animation/AnimationTrack.h"
#include "animation/ClipTrack.h"
#include "animation/KeyTimeMerge.h"
#include "core/EngineContext.h"
#include "core/PelmoException.h"
#include "ik/IKSystem.h"
#include "math/BBox.h"

namespace Pelmo {

namespace {

const char* const kNoMeshLoaded = "No Mesh loaded for this object";

// Strips blanks at both ends, including the carriage return that a Windows line ending can leave
// after getline. For two spaces, "walk.xml" and a carriage return, the first kept index is 2 and
// the last is 9, so 9 - 2 + 1 = 8 characters remain. A line of blanks gives an empty string, which
// loadAnimations skips.
std::string trimmedAnimrefsLine(const std::string& line) {
  const char* const blanks = " \t\r\n";
  const size_t first = line.find_first_not_of(blanks);
  if (first == std::string::npos) return std::string();
  return line.substr(first, line.find_last_not_of(blanks) - first + 1);
}

}  // namespace

// A start time of -1 means that no frame has been recorded yet; update replaces it with the time
// of the first recorded frame. The pose-control animation stays null until loadMesh finds a need
// for one, and a null master track keeps update from posing the character.
AnimatedObject::AnimatedObject(EngineContext* context_, const std::string& name_)
    : SceneObject(context_, name_),
      recording(false),
      recordStartTime(-1.0f),
      poseControlAnimation(nullptr),
      masterTrack(nullptr) {
  objectType = ANIMATED_OBJECT;
}

AnimatedObject::~AnimatedObject() {
  recordedPoses.clear();
  ikSystems.clear();
  // Called here because the base class destructor can no longer reach this override, and the
  // pose-control animation has to leave the mesh. The IK systems are deleted before it, while the
  // entity is still there.
  removeMesh();
}

// Mesh hooks ----------------------------------------------------------------------------------

std::string AnimatedObject::siblingFile(const std::string& extension) const {
  const std::string file = getMeshFile();
  // Drops the last five characters, the length of ".mesh", whatever they are: "hero.mesh" with
  // ".animrefs" gives "hero.animrefs". A name shorter than that yields the extension alone.
  return (file.size() >= 5 ? file.substr(0, file.size() - 5) : std::string()) + extension;
}

void AnimatedObject::putBonesUnderManualControl(bool announce) {
  Ogre::Entity* ownEntity = getOgreEntity();
  if (!ownEntity->hasSkeleton()) return;
  Ogre::SkeletonInstance* skeleton = ownEntity->getSkeleton();
  if (announce)
    context->logPrint("Setting all bones to manual control for skeleton '" + skeleton->getName() +
                      "'");
  // A skeleton reset passes over manually controlled bones, so the orientations that applyPose
  // writes are kept until something writes them again.
  for (Ogre::Bone* bone : skeleton->getBones()) bone->setManuallyControlled(true);
}

void AnimatedObject::loadMesh(const std::string& file) {
  SceneObject::loadMesh(file);
  const Ogre::MeshPtr mesh = getOgreEntity()->getMesh();
  const auto vertexAnimationSetup = [&mesh] {
    return std::make_pair(mesh->hasVertexAnimation(), mesh->sharedVertexData != nullptr
                                                          ? mesh->getSharedVertexDataAnimationType()
                                                          : Ogre::VAT_NONE);
  };
  // Taken right after the base class has made the entity and before any animation is added, so
  // that the comparison further down shows whether the entity was built for a different vertex
  // animation setup.
  const auto setupAtCreation = vertexAnimationSetup();
  try {
    // The two optional files are handled apart: an error in the animation list does not keep the
    // wrinkle bindings from loading, and neither stops the mesh itself.
    loadAnimations();
  } catch (const PelmoException& e) {
    context->logPrint("Exception loading Additional animations for mesh '" + file +
                      "' from '.animrefs' file: " + e.getReason() + ". Continuing anyway...\n");
  }
  try {
    loadWrinklePoseBindings();
  } catch (const PelmoException& e) {
    context->logPrint("Exception loading WrinkleSystem bindings for mesh '" + file +
                      "': " + e.getReason() + ". Continuing anyway...\n");
  }

  putBonesUnderManualControl(true);
  // Mesh animations are stored by name on the mesh, which several entities can share, and creating
  // a second one under a taken name raises an error. Each object therefore needs a name of its
  // own.
  const std::string controlName = generateUniqueMeshAnimationName("PoseControl-");
  context->logPrint("Creating animation " + controlName + " for AnimatedObject " + getName());
  const size_t poseCount = mesh->getPoseList().size();
  // The renderer draws the shared vertices of a mesh with mesh animations through buffers that
  // only a pose or morph track prepares: a mesh whose animations have no such track (skeletal
  // animations read with an empty pose part) gets a pose-control track without references.
  const bool needsVertexTrack = mesh->sharedVertexData != nullptr && mesh->hasVertexAnimation() &&
                                mesh->getSharedVertexDataAnimationType() == Ogre::VAT_NONE;
  // Builds a zero-length animation with a single key at time 0, on track 0, the shared vertex
  // data. The key refers to every pose in ascending order with influence 0, so reference i stands
  // for pose i. applyPose relies on that and changes the influences in place instead of moving
  // through time.
  if (poseCount > 0 || needsVertexTrack) {
    poseControlAnimation = mesh->createAnimation(controlName, 0.0f);
    Ogre::VertexAnimationTrack* track = poseControlAnimation->createVertexTrack(0, Ogre::VAT_POSE);
    Ogre::VertexPoseKeyFrame* keyFrame = track->createVertexPoseKeyFrame(0.0f);
    for (size_t i = 0; i < poseCount; ++i)
      keyFrame->addPoseReference(static_cast<unsigned short>(i), 0.0f);
  }
  // An entity prepares those buffers as it is made: one made before its mesh gained mesh
  // animations is replaced by a new one of the same mesh, whose bones are put under manual
  // control in turn.
  if (vertexAnimationSetup() != setupAtCreation) {
    Ogre::Entity* fresh = createOgreEntity(file);
    // The qualified call is needed because this class declares its own detachMesh taking a name,
    // which hides the inherited one. Going through removeMesh instead would also delete the
    // pose-control animation just created.
    context->getSceneManager()->destroyEntity(SceneObject::detachMesh());
    attachMesh(fresh);
    meshFile = file;
    putBonesUnderManualControl(false);
  }

  Ogre::Entity* ownEntity = getOgreEntity();
  if (poseControlAnimation != nullptr) {
    // An entity collects its animation states when it is made. The refresh adds the states of
    // animations the mesh gained since; without it, the lookup of the control animation's state
    // could raise an error.
    ownEntity->refreshAvailableAnimationState();
    ownEntity->getAnimationState(controlName)->setEnabled(true);
  }
  context->logPrint("AnimatedObject " + getName() + " mesh loaded.");
}

void AnimatedObject::removeMesh() {
  // Meshes hung on the bones are the object's: they go with the entity.
  detachAllAttachedMeshes();
  Ogre::Entity* ownEntity = getOgreEntity();
  // The animation belongs to the mesh, not to the entity, so destroying the entity alone would
  // leave it on a mesh that others may still use. ClipTrack is told while the pointer is still
  // valid. Once the member is null, getCurrentPose and applyPose skip the blend shapes.
  if (poseControlAnimation != nullptr && ownEntity != nullptr) {
    ClipTrack::animationRemoved(poseControlAnimation);
    poseControlAnimation->destroyAllTracks();
    ownEntity->getMesh()->removeAnimation(poseControlAnimation->getName());
    poseControlAnimation = nullptr;
    ownEntity->refreshAvailableAnimationState();
  }
  SceneObject::removeMesh();
}

void AnimatedObject::loadAnimations() {
  const std::string path = siblingFile(".animrefs");
  context->logPrint("Loading animrefs file: " + path);
  // A missing list is no error: the stream fails to open, the first getline fails and the loop
  // never runs.
  std::ifstream in(path);
  std::string base, directory;
  Ogre::StringUtil::splitFilename(path, base, directory);
  directory = Ogre::StringUtil::standardisePath(directory);
  if (directory == "/") directory.clear();  // a mesh named without a folder: the working folder
  std::string line;
  while (std::getline(in, line)) {
    line = trimmedAnimrefsLine(line);
    if (line.empty() || line[0] == '#') continue;
    // Entries are relative to the folder of the mesh: "walk.xml" listed in "media/hero.animrefs"
    // is read as "media/walk.xml".
    const std::string file = directory + line;
    try {
      // loadMesh makes the entity again when the mesh gains its first pose animations here.
      readMeshAnimations(file, true);
    } catch (const PelmoException& e) {
      context->logPrint("Exception loading animations from file '" + file + "':" + e.getReason() +
                        ". Skipping to next...");
    }
  }
}

// Frame step and poses ------------------------------------------------------------------------

void AnimatedObject::update(float time, float dt) {
  SceneObject::update(time, dt);
  // Without a master track the frame ends here, so nothing is recorded either, even while
  // recording is on.
  if (masterTrack == nullptr) return;
  Ogre::Entity* ownEntity = getOgreEntity();
  if (ownEntity != nullptr) {
    // The track starts from a neutral pose with an entry for each bone and each blend shape.
    // Whatever the track leaves untouched thus returns to the binding pose or to weight 0 rather
    // than keeping the value of the last frame.
    Pose working;
    working.rootTranslation = Ogre::Vector3::ZERO;
    if (ownEntity->hasSkeleton())
      for (Ogre::Bone* bone : ownEntity->getSkeleton()->getBones())
        working.boneRotations[bone->getHandle()] = Ogre::Quaternion::IDENTITY;
    const size_t poseCount = ownEntity->getMesh()->getPoseList().size();
    for (size_t i = 0; i < poseCount; ++i)
      working.blendShapeWeights[static_cast<unsigned short>(i)] = 0.0f;
    masterTrack->updateTrack(time, dt, working, working);
    // The tracks work relative to the binding pose, while applyPose sets absolute bone values, so
    // the initial state has to be added in between, and only once.
    if (ownEntity->hasSkeleton()) Pose::addInitialState(working, ownEntity->getSkeleton());
    applyPose(working);
  }
  // Runs after applyPose, so the pose read back is the one of this frame. Keys count from the
  // first recorded frame: if that came at 12.5 seconds, it gets key 0 and a frame at 12.75 gets
  // 0.25.
  if (recording) {
    if (recordStartTime == -1.0f) recordStartTime = time;
    Pose current;
    getCurrentPose(current);
    recordedPoses.emplace(time - recordStartTime, current);  // an earlier pose at that key stays
  }
}

// Fills the pose with absolute values read from the bones and the pose-control key. Rotations and
// weights are emplaced, so entries already in the pose win; callers pass a fresh one. Without an
// entity the pose is left as it came.
void AnimatedObject::getCurrentPose(Pose& pose) {
  Ogre::Entity* ownEntity = getOgreEntity();
  if (ownEntity == nullptr) return;
  if (ownEntity->hasSkeleton()) {
    Ogre::SkeletonInstance* skeleton = ownEntity->getSkeleton();
    pose.rootTranslation = skeleton->getRootBones().front()->getPosition();
    for (Ogre::Bone* bone : skeleton->getBones())
      pose.boneRotations.emplace(bone->getHandle(), bone->getOrientation());
  }
  if (poseControlAnimation != nullptr) {
    const Ogre::VertexPoseKeyFrame* keyFrame =
        poseControlAnimation->getVertexTrack(0)->getVertexPoseKeyFrame(0);
    for (const auto& ref : keyFrame->getPoseReferences())
      pose.blendShapeWeights.emplace(ref.poseIndex, ref.influence);
  }
}

// Writes only what the pose holds: a bone without a rotation entry keeps its orientation, and the
// root moves only if the pose has a translation. Values must already include the binding pose.
// References run from 0 without gaps, so the size test drops weights for poses the mesh lacks,
// which updatePoseReference would otherwise add as new references.
void AnimatedObject::applyPose(const Pose& pose) {
  Ogre::Entity* ownEntity = getOgreEntity();
  if (ownEntity == nullptr) return;
  if (ownEntity->hasSkeleton()) {
    Ogre::SkeletonInstance* skeleton = ownEntity->getSkeleton();
    if (pose.hasRootTranslation())
      skeleton->getRootBones().front()->setPosition(pose.rootTranslation);
    for (Ogre::Bone* bone : skeleton->getBones()) {
      const auto rotation = pose.boneRotations.find(bone->getHandle());
      if (rotation != pose.boneRotations.end()) bone->setOrientation(rotation->second);
    }
  }
  if (poseControlAnimation != nullptr) {
    Ogre::VertexPoseKeyFrame* keyFrame =
        poseControlAnimation->getVertexTrack(0)->getVertexPoseKeyFrame(0);
    for (const auto& [index, weight] : pose.blendShapeWeights)
      if (index < keyFrame->getPoseReferences().size())
        keyFrame->updatePoseReference(index, weight);
    // The entity shows changed influences once its animation state is marked dirty.
    ownEntity->getAllAnimationStates()->_notifyDirty();
  }
}

std::string AnimatedObject::getCurrentPoseDump() {
  Pose pose;
  getCurrentPose(pose);
  return pose.dump();
}

int AnimatedObject::getPoseTargetIndex(int poseIndex) {
  Ogre::Entity* ownEntity = getOgreEntity();
  if (ownEntity == nullptr) return -1;
  // The index must lie within the mesh's pose list.
  return ownEntity->getMesh()->getPoseList()[static_cast<size_t>(poseIndex)]->getTarget();
}

// Clips -----------------------------------------------------------------------------------------

Ogre::AnimationState* AnimatedObject::getAnimationStateFromName(const std::string& animation) {
  Ogre::Entity* ownEntity = getOgreEntity();
  if (ownEntity == nullptr) throw PelmoException(kNoMeshLoaded);
  // Renderer exceptions are turned into PelmoException here, the type that callers of this class
  // expect.
  try {
    return ownEntity->getAnimationState(animation);
  } catch (const Ogre::Exception& e) {
    throw PelmoException("Exception retrieving AnimationState for '" + animation +
                         "': " + e.getDescription());
  }
}

// Looks the name up in the skeleton and in the mesh, as one animation may have a part in either or
// both. Absence from one is only logged; absence from both throws. A name known to the mesh alone
// leaves skeletal null and rootHandle at 0xFFFF. The entity must exist, so callers check that
// first.
AnimatedObject::AnimationLookup AnimatedObject::lookUpAnimation(
    const std::string& animation, const std::string& noSkeletonWarning) {
  Ogre::Entity* ownEntity = getOgreEntity();
  AnimationLookup found;
  if (ownEntity->hasSkeleton()) {
    try {
      found.skeletal = ownEntity->getSkeleton()->getAnimation(animation);
      found.rootHandle = ownEntity->getSkeleton()->getRootBones().front()->getHandle();
    } catch (const Ogre::Exception& e) {
      context->logPrint("Note. Animation '" + animation + "' is not skeletal: " + e.what() +
                        ". Continuing anyway to support pose animations.\n");
    }
  } else {
    std::cerr << noSkeletonWarning;
  }
  if (ownEntity->getMesh()) {
    try {
      found.blendShape = ownEntity->getMesh()->getAnimation(animation);
    } catch (const Ogre::Exception& e) {
      context->logPrint("Note. Animation '" + animation + "' is not blendshape: " + e.what() +
                        ". Continuing anyway to support skeletal animations.\n");
    }
  } else {
    std::cerr << "Warning. No mesh for Object '" + getName() + "'!!!\n";
  }
  if (found.skeletal == nullptr && found.blendShape == nullptr)
    throw PelmoException("Nor skeletal neither blendshape animation for object '" + getName() +
                         "'");
  return found;
}

ClipTrack* AnimatedObject::newClipAnimationTrack(const std::string& animation) {
  // The result is not used; the call is made for its errors. It throws when no mesh is loaded,
  // before lookUpAnimation uses the entity, and when the entity has no state of that name.
  getAnimationStateFromName(animation);
  const AnimationLookup found =
      lookUpAnimation(animation, "Warning. No skeleton for Object '" + getName() + "'\n");
  return new ClipTrack(found.skeletal, found.rootHandle, found.blendShape);
}

ClipTrack* AnimatedObject::newClipAnimationTrack(const std::string& animation, bool loop,
                                                 float blendTime, bool dieAtFirstLoop) {
  ClipTrack* clip = newClipAnimationTrack(animation);
  clip->setBlendTime(blendTime);
  clip->setLoop(loop);
  clip->setDieAtFirstLoop(dieAtFirstLoop);
  return clip;
}

void AnimatedObject::applyPoseFromAnim(const std::string& animation, float time) {
  Ogre::Entity* ownEntity = getOgreEntity();
  if (ownEntity == nullptr) throw PelmoException(kNoMeshLoaded);
  const AnimationLookup found =
      lookUpAnimation(animation, "Warning. No skeleton for Object '" + getName() + "'!!!\n");
  // The clip lives only for this one sample and never becomes the master track. If a master track
  // is set, the next update replaces the pose applied here.
  const ClipTrack clip(found.skeletal, found.rootHandle, found.blendShape);
  Pose pose;
  clip.samplePose(pose, time);
  if (ownEntity->hasSkeleton()) Pose::addInitialState(pose, ownEntity->getSkeleton());
  applyPose(pose);
}

// Queries ---------------------------------------------------------------------------------------

Vect3 AnimatedObject::calcAnimCenter(const std::string& animation,
                                     const std::vector<std::string>& bones) const {
  Ogre::Entity* ownEntity = getOgreEntity();
  if (ownEntity == nullptr)
    throw PelmoException("No Entity for AnimatedObject '" + getName() + "'");
  if (!ownEntity->hasSkeleton())
    throw PelmoException("No Skeleton for AnimatedObject '" + getName() + "'");
  Ogre::SkeletonInstance* skeleton = ownEntity->getSkeleton();
  if (!skeleton->hasAnimation(animation))
    throw PelmoException("No animation named '" + animation + "' for AnimatedObject '" + getName() +
                         "'");
  const Ogre::Animation* source = skeleton->getAnimation(animation);
  const unsigned short root = skeleton->getRootBones().front()->getHandle();
  BBox box;
  // Samples the animation at the key times of its node tracks, so movement between keys is not
  // measured. The result is the middle of the box, not the mean of the positions: a bone at x = 0,
  // 0 and 3 gives 1.5, not 1.
  forEachMergedKeyTime(nodeTracksOf(*source), [&](float t) {
    Pose pose;
    Pose::sampleSkeletalAnimation(source, root, t, pose);
    Pose::addInitialState(pose, skeleton);
    for (const std::string& bone : bones) {
      const Ogre::Vector3 p = Pose::getBonePositionInPose(skeleton, bone, pose);
      box.extendTo(Vect3(p.x, p.y, p.z));
    }
  });
  return box.center();
}

void AnimatedObject::requireSkeleton() const {
  Ogre::Entity* ownEntity = getOgreEntity();
  if (ownEntity == nullptr) throw PelmoException("No MESH for this Animated Object");
  if (!ownEntity->hasSkeleton())
    throw PelmoException("No Skeleton for this Animated Object Entity");
}

// The derived position is brought up to date from the parent bones when it is read, so a pose
// applied just before already counts. On an error the output argument keeps its value.
void AnimatedObject::getBonePosition(const std::string& bone, Vect3& position) {
  requireSkeleton();
  try {
    const Ogre::Vector3 p = getOgreEntity()->getSkeleton()->getBone(bone)->_getDerivedPosition();
    position = Vect3(p.x, p.y, p.z);
  } catch (const Ogre::Exception& e) {
    throw PelmoException(e.what());
  }
}

// Walks up from the bone and multiplies the binding transforms, so the current pose has no
// influence. The ancestor's own transform is left out, and a bone that is its own ancestor gives
// identity. Reaching a root without meeting the ancestor throws.
Ogre::Matrix4 AnimatedObject::getTransformationBetweenBones(Ogre::Bone* bone,
                                                            Ogre::Bone* ancestor) {
  Ogre::Matrix4 result = Ogre::Matrix4::IDENTITY;
  for (Ogre::Bone* current = bone; current != nullptr;) {
    if (current == ancestor) return result;
    Ogre::Bone* parent = dynamic_cast<Ogre::Bone*>(current->getParent());
    if (parent == nullptr)
      throw PelmoException("Skeleton finished before finding specified ancestor");
    Ogre::Matrix4 m;
    m.makeTransform(current->getInitialPosition(), current->getInitialScale(),
                    current->getInitialOrientation());
    // Each parent goes on the left: for bone B under A under the ancestor, the result is B, then A
    // * B, which takes points from B's space to the ancestor's.
    result = m * result;
    current = parent;
  }
  // Reached only when the bone passed in is null.
  return result;
}

// Only rotations decide: a track that merely translates or scales is removed as well, and so is
// one without keys. The comparison is exact, so a rotation slightly off identity keeps its track.
void AnimatedObject::purgeFlatNodeTracks(Ogre::Animation& animation) {
  // Handles are collected first because destroying a track changes the very list the loop walks
  // through.
  std::vector<unsigned short> flat;
  for (const auto& [handle, track] : animation._getNodeTrackList()) {
    bool isFlat = true;
    for (unsigned short k = 0; k < track->getNumKeyFrames() && isFlat; ++k)
      isFlat = track->getNodeKeyFrame(k)->getRotation() == Ogre::Quaternion::IDENTITY;
    if (isFlat) flat.push_back(handle);
  }
  // Printed before the removal, so the total still includes the tracks about to go.
  std::cout << "For animation " << animation.getName() << " removing " << flat.size() << " out of "
            << animation.getNumNodeTracks() << " animation tracks:";
  for (unsigned short handle : flat) {
    std::cout << handle << " ";
    animation.destroyNodeTrack(handle);
  }
  std::cout << std::endl;
}

}  // namespace Pelmo
