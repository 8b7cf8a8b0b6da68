// The scene object's mesh animations: the animation states of its entity, playing and stopping
// them, reading, writing and deleting the mesh's animations, and the skeleton and pose dumps.
#include <OgreAnimationState.h>
#include <OgreBone.h>
#include <OgreEntity.h>
#include <OgreException.h>
#include <OgreMesh.h>
#include <OgrePose.h>
#include <OgreSkeleton.h>
#include <OgreStringConverter.h>

#include <fstream>
#include <set>

#include "animation/ClipTrack.h"
#include "core/OgreUtils.h"
#include "core/PelmoException.h"
#include "scene/SceneObject.h"

namespace Pelmo {

namespace {

// The mesh and its skeleton hold the animations, and the entity holds one animation state per
// animation name; the code here keeps the two in step. Playing an animation enables its state and
// puts the pointer in playedAnimations, which updateMeshAnimations advances by each dt. Import and
// deletion change the mesh first and then call refreshAnimationStates, which updates the entity's
// states and drops played ones whose animation is gone. Before an animation is removed, ClipTrack
// is told, while the pointer is still valid.
const char* const kNoEntity = "No Entity for this object.";

// Appends one line per bone of the subtree, depth first.
void dumpBone(const Ogre::Node* node, int depth, std::string& out) {
  const Ogre::Bone* bone = dynamic_cast<const Ogre::Bone*>(node);
  if (bone == nullptr) {
    out += "this child is not a bone!!!\n";
    return;
  }
  // Two spaces of indent per level, so a grandchild of the root starts after four. The values are
  // the bone's initial pose, not the pose it is animated to now.
  out += std::string(2 * depth, ' ') + bone->getName() + " (" + std::to_string(bone->getHandle()) +
         ")" + " ipos:" + Ogre::StringConverter::toString(bone->getInitialPosition()) +
         " irot:" + Ogre::StringConverter::toString(bone->getInitialOrientation()) +
         " iscale:" + Ogre::StringConverter::toString(bone->getInitialScale()) + "\n";
  for (unsigned short i = 0; i < bone->numChildren(); ++i)
    dumpBone(bone->getChild(i), depth + 1, out);
}

// Remove one animation of the skeleton or of the mesh once every clip track has let go of it.
void removeSkeletalAnimation(Ogre::Skeleton& skeleton, const std::string& animation) {
  // This must come before the removal, because removeAnimation destroys the animation that the
  // clip tracks are told about.
  ClipTrack::animationRemoved(skeleton.getAnimation(animation));
  skeleton.removeAnimation(animation);
}

void removeMeshAnimation(Ogre::Mesh& mesh, const std::string& animation) {
  ClipTrack::animationRemoved(mesh.getAnimation(animation));
  mesh.removeAnimation(animation);
}

}  // namespace

void SceneObject::getAnimationList(std::vector<std::string>& out) const {
  // Ogre gives an entity no state set when its mesh has neither a skeleton nor animations of its
  // own; out then stays as it was.
  if (entity == nullptr || entity->getAllAnimationStates() == nullptr) return;
  for (const auto& state : entity->getAllAnimationStates()->getAnimationStates())
    out.push_back(state.first);
}

float SceneObject::getAnimationLength(const std::string& animation) const {
  if (entity == nullptr) throw PelmoException(kNoEntity);
  try {
    // Ogre throws for an unknown name and also for an entity without any animation states, so both
    // cases end in the message below.
    return entity->getAnimationState(animation)->getLength();
  } catch (const Ogre::Exception& e) {
    throw PelmoException("No animation named '" + animation + "' for object '" + name +
                         "': " + e.getFullDescription());
  }
}

// Walks the same name-ordered states as getAnimationList, so entry i of both results belongs to
// the same animation while the states are unchanged.
void SceneObject::getAnimationLenght(std::vector<float>& out) const {
  if (entity == nullptr || entity->getAllAnimationStates() == nullptr) return;
  for (const auto& state : entity->getAllAnimationStates()->getAnimationStates())
    out.push_back(state.second->getLength());
}

void SceneObject::playAnimation(const std::string& animation, bool loop) {
  if (entity == nullptr) return;
  try {
    Ogre::AnimationState* state = entity->getAnimationState(animation);
    // An animation that is already running starts over. Other played animations are left running
    // beside it.
    state->setTimePosition(0.0f);
    state->setLoop(loop);
    state->setEnabled(true);
    // A set, so playing the same animation twice still advances it once per frame. The state
    // remains the entity's own.
    playedAnimations.insert(state);
  } catch (const Ogre::Exception& e) {
    throw PelmoException("Exception playing animation '" + animation + "': " + e.getDescription());
  }
}

void SceneObject::updateMeshAnimations(float dt) {
  if (entity == nullptr) return;
  // Ogre wraps a looping state and clamps the others: at 1.75 of a length of 2, a dt of 0.5 gives
  // 0.25 with loop and 2 without. A finished state without loop stays enabled and holds its last
  // pose.
  for (Ogre::AnimationState* state : playedAnimations) state->addTime(dt);
}

// Stopping an object's animations also ends every animator it runs (moves, turns, looks, fades).
void SceneObject::stopAllAnimations() {
  removeAllAnimators();
  if (entity != nullptr && entity->getAllAnimationStates() != nullptr) {
    // Goes over all states of the entity, not just playedAnimations, so states enabled by other
    // means are stopped too.
    for (const auto& state : entity->getAllAnimationStates()->getAnimationStates()) {
      state.second->setEnabled(false);
      state.second->setTimePosition(0.0f);
    }
    // The loop above has disabled the dummy pose state along with the rest, so it is switched on
    // again.
    keepDummyPoseStateEnabled();
  }
  playedAnimations.clear();
}

// Needs an entity. A played name may belong to the mesh or to its skeleton, and is stale only when
// neither has it.
void SceneObject::forgetStaleAnimations() {
  const Ogre::MeshPtr& mesh = entity->getMesh();
  for (auto it = playedAnimations.begin(); it != playedAnimations.end();) {
    const std::string& animation = (*it)->getAnimationName();
    const bool known = mesh->hasAnimation(animation) ||
                       (mesh->hasSkeleton() && mesh->getSkeleton()->hasAnimation(animation));
    if (known) {
      ++it;
    } else {
      (*it)->setEnabled(false);
      // erase returns the next element, so the iterator is not advanced again on this branch.
      it = playedAnimations.erase(it);
    }
  }
}

void SceneObject::exportMeshAnimations(const std::string& file) {
  if (entity == nullptr) throw PelmoException(kNoEntity);
  std::ofstream out(file, std::ios::out | std::ios::trunc);
  if (out) {
    writeMeshAnimations(entity->getMesh(), out);
    out.flush();
    out.close();
  }
  // Checked after flush and close, so this one test covers a failed open, a failed write and
  // buffered data that could not be stored.
  if (!out) throw PelmoException("Cannot write the mesh animations file '" + file + "'");
}

void SceneObject::importMeshAnimations(const std::string& file) { readMeshAnimations(file, false); }

void SceneObject::readMeshAnimations(const std::string& file, bool entityRemade) {
  if (entity == nullptr) throw PelmoException(kNoEntity);
  const Ogre::MeshPtr& mesh = entity->getMesh();
  // The renderer readies an entity to draw the mesh's own (pose) animations only when the mesh
  // has some as the entity is made: one made without them cannot take the mesh's first ones.
  const bool guarded = !entityRemade && !mesh->hasVertexAnimation();
  // The skeletal names present before the import, so that a refusal takes out only new ones. With
  // idle and walk here and a file adding run and the pose animation blink, the undo removes blink
  // and run.
  std::set<std::string> skeletalBefore;
  if (mesh->hasSkeleton())
    for (unsigned short i = 0; i < mesh->getSkeleton()->getNumAnimations(); ++i)
      skeletalBefore.insert(mesh->getSkeleton()->getAnimation(i)->getName());
  // Takes out everything the import added when it gave the mesh its first pose animations.
  const auto undoRefused = [&] {
    if (!guarded || !mesh->hasVertexAnimation()) return false;
    // When guarded, the mesh had no animations of its own before the import, so all it has now
    // came from the file.
    while (mesh->getNumAnimations() > 0)
      removeMeshAnimation(*mesh, mesh->getAnimation(0)->getName());
    if (mesh->hasSkeleton()) {
      Ogre::Skeleton* skeleton = mesh->getSkeleton().get();
      // Counts down, so a removal does not shift the indexes still to be visited; three animations
      // are visited as 2, 1, 0.
      for (unsigned short i = skeleton->getNumAnimations(); i-- > 0;) {
        // A copy, since the animation's own name goes away with it.
        const std::string animation = skeleton->getAnimation(i)->getName();
        if (skeletalBefore.count(animation) == 0) removeSkeletalAnimation(*skeleton, animation);
      }
    }
    return true;
  };
  try {
    loadMeshAnimationsFile(file, mesh);
  } catch (...) {
    // Animations read before the error stay in the mesh: the entity is shown them too.
    undoRefused();
    refreshAnimationStates();
    throw;
  }
  // The undo runs before the refresh, so no states are made for animations just taken out. The
  // refusal is thrown after it, when entity and mesh agree again.
  const bool refused = undoRefused();
  refreshAnimationStates();
  if (refused)
    throw PelmoException("Cannot import the animations of '" + file + "' into object '" + name +
                         "': the file adds pose animations to a mesh that had none when the "
                         "object's entity was made");
}

void SceneObject::refreshAnimationStates() {
  // An entity without a skeleton and without pose animations has no animation states to refresh.
  if (entity->getAllAnimationStates() != nullptr) entity->refreshAvailableAnimationState();
  forgetStaleAnimations();
  // Comes last, because the import may have only now given the entity this state.
  keepDummyPoseStateEnabled();
}

void SceneObject::deleteAllMeshAnimations() {
  if (entity == nullptr) throw PelmoException(kNoEntity);
  const Ogre::MeshPtr& mesh = entity->getMesh();
  if (mesh->hasSkeleton()) {
    Ogre::Skeleton* skeleton = mesh->getSkeleton().get();
    while (skeleton->getNumAnimations() > 0)
      removeSkeletalAnimation(*skeleton, skeleton->getAnimation(0)->getName());
  }
  while (mesh->getNumAnimations() > 0) removeMeshAnimation(*mesh, mesh->getAnimation(0)->getName());
  refreshAnimationStates();
}

void SceneObject::deleteMeshAnimation(const std::string& animation) {
  if (entity == nullptr) return;
  const Ogre::MeshPtr& mesh = entity->getMesh();
  // A name can exist in both the skeleton and the mesh, so the two checks are independent and both
  // animations go. They also keep an unknown name from reaching getAnimation, which throws for it.
  if (mesh->hasSkeleton() && mesh->getSkeleton()->hasAnimation(animation))
    removeSkeletalAnimation(*mesh->getSkeleton(), animation);
  if (mesh->hasAnimation(animation)) removeMeshAnimation(*mesh, animation);
  refreshAnimationStates();
}

std::string SceneObject::dumpSkeletonHierarchy() const {
  if (entity == nullptr) return "no entity";
  const Ogre::SkeletonPtr& skeleton = entity->getMesh()->getSkeleton();
  if (!skeleton) return "no skeleton";
  std::string out = "Skeleton Name: " + skeleton->getName() + "\n";
  // A skeleton without bones gives just the name and end lines.
  if (!skeleton->getRootBones().empty()) dumpBone(skeleton->getRootBones().front(), 0, out);
  return out + "Skeleton END\n";
}

std::string SceneObject::dumpPoseList() const {
  if (entity == nullptr) return "no entity";
  const Ogre::PoseList& poses = entity->getMesh()->getPoseList();
  std::string out = "Poses are " + std::to_string(poses.size()) + "\n" + "\t#\tname\ttarget\n";
  // The target after the name follows Ogre's numbering: 0 is the shared geometry and n is submesh
  // n - 1, so 2 means submesh 1.
  for (size_t i = 0; i < poses.size(); ++i)
    out += "\t" + std::to_string(i) + " - " + poses[i]->getName() + "\t" +
           std::to_string(poses[i]->getTarget()) + "\n";
  return out + "Poses END\n";
}

}  // namespace Pelmo
