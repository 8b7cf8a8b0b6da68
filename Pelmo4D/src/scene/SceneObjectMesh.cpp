// The scene object's entity: loading a mesh file, adopting, detaching and removing the entity,
// shadow casting, its materials, and the names generated for meshes and mesh animations.
#include <OgreAnimation.h>
#include <OgreAnimationState.h>
#include <OgreAnimationTrack.h>
#include <OgreEntity.h>
#include <OgreException.h>
#include <OgreKeyFrame.h>
#include <OgreMaterialManager.h>
#include <OgreMesh.h>
#include <OgreMeshManager.h>
#include <OgrePose.h>
#include <OgreResourceGroupManager.h>
#include <OgreSceneManager.h>
#include <OgreSceneNode.h>
#include <OgreStringConverter.h>
#include <OgreSubEntity.h>

#include "core/EngineContext.h"
#include "core/OgreUtils.h"
#include "core/PelmoException.h"
#include "scene/SceneObject.h"

namespace Pelmo {

namespace {

// Gives a mesh with poses the animation "dummy_default": one pose key frame at time 0 that refers
// to every pose with influence 0.
void addDummyPoseAnimation(Ogre::Mesh* mesh) {
  const Ogre::PoseList& poses = mesh->getPoseList();
  if (poses.empty() || mesh->hasAnimation("dummy_default")) return;
  Ogre::Animation* animation = mesh->createAnimation("dummy_default", 0.0f);
  Ogre::VertexAnimationTrack* track =
      animation->createVertexTrack(poses[0]->getTarget(), Ogre::VAT_POSE);
  Ogre::VertexPoseKeyFrame* keyFrame = track->createVertexPoseKeyFrame(0.0f);
  for (size_t i = 0; i < poses.size(); ++i)
    keyFrame->addPoseReference(static_cast<unsigned short>(i), 0.0f);
}

}  // namespace

Ogre::Entity* SceneObject::createOgreEntity(const std::string& file) {
  std::string baseName, directory;
  Ogre::StringUtil::splitFilename(file, baseName, directory);
  try {
    Ogre::ResourceGroupManager& groups = Ogre::ResourceGroupManager::getSingleton();
    // One resource group per mesh folder, outside the global pool, so that two folders may hold
    // meshes (and skeletons and materials) of the same name.
    if (!directory.empty() && !groups.resourceGroupExists(directory)) {
      groups.createResourceGroup(directory, false);
      groups.addResourceLocation(directory, "FileSystem", directory, false);
      groups.initialiseResourceGroup(directory);
    }
    // A mesh loaded before from the same folder is reused.
    const std::string group =
        directory.empty() ? Ogre::ResourceGroupManager::DEFAULT_RESOURCE_GROUP_NAME : directory;
    Ogre::MeshManager& meshes = Ogre::MeshManager::getSingleton();
    Ogre::MeshPtr mesh = meshes.getByName(baseName, group);
    if (!mesh) {
      mesh = meshes.load(baseName, group, Ogre::HardwareBuffer::HBU_STATIC_WRITE_ONLY,
                         Ogre::HardwareBuffer::HBU_STATIC_WRITE_ONLY, true, true);
      addDummyPoseAnimation(mesh.get());
    }
    return context->getSceneManager()->createEntity(generateUniqueEntityName(baseName), mesh);
  } catch (const Ogre::Exception& e) {
    throw PelmoException("Exception loading mesh from file '" + baseName + "': " + e.what());
  }
}

void SceneObject::applyEntitySettings() {
  sceneNode->showBoundingBox(bboxShown);
  if (entity == nullptr) return;
  if (castShadows && !entity->getMesh()->isEdgeListBuilt()) entity->getMesh()->buildEdgeList();
  entity->setCastShadows(castShadows);
  keepDummyPoseStateEnabled();
}

void SceneObject::keepDummyPoseStateEnabled() {
  // The renderer fails to draw the poses' normals of an entity none of whose pose animations is
  // enabled ("Cannot lock this buffer: it is already locked"): "dummy_default", which leaves
  // every pose at influence 0, stays enabled.
  Ogre::AnimationStateSet* states = entity->getAllAnimationStates();
  if (states != nullptr && states->hasAnimationState("dummy_default"))
    states->getAnimationState("dummy_default")->setEnabled(true);
}

void SceneObject::loadMesh(const std::string& file) {
  removeMesh();
  entity = createOgreEntity(file);
  meshFile = file;
  getLowestAttachNode()->attachObject(entity);
  applyEntitySettings();
}

void SceneObject::removeMesh() {
  Ogre::Entity* old = detachMesh();
  if (old != nullptr) context->getSceneManager()->destroyEntity(old);
}

void SceneObject::attachMesh(Ogre::Entity* newEntity) {
  detachMesh();
  getLowestAttachNode()->attachObject(newEntity);
  entity = newEntity;
  meshFile.clear();
  applyEntitySettings();
  entity->setVisible(visible);
}

Ogre::Entity* SceneObject::detachMesh() {
  if (entity == nullptr) return nullptr;
  // The played animation states belong to the entity and go with it.
  playedAnimations.clear();
  if (entity->isAttached()) entity->detachFromParent();
  meshFile.clear();
  Ogre::Entity* old = entity;
  entity = nullptr;
  return old;
}

bool SceneObject::hasMesh() const { return entity != nullptr; }

std::string SceneObject::getMeshFile() const { return meshFile; }

void SceneObject::setCastShadows(bool cast) {
  castShadows = cast;
  if (entity == nullptr) return;
  if (cast && !entity->getMesh()->isEdgeListBuilt()) entity->getMesh()->buildEdgeList();
  entity->setCastShadows(cast);
}

bool SceneObject::isCastingShadows() const { return castShadows; }

// Materials -------------------------------------------------------------------------------------

void SceneObject::setShaderMaterial(const std::string& material) {
  if (entity == nullptr || entity->getNumSubEntities() == 0) return;
  entity->getSubEntity(0)->setMaterialName(material);
}

void SceneObject::forceFaceCullingMode(FaceCullingMode mode) {
  if (entity == nullptr) {
    context->logPrint("forceFaceCullingMode: No entity loaded for object " + name);
    return;
  }
  Ogre::CullingMode culling;
  switch (mode) {
    case CULLING_CLOCKWISE:
      culling = Ogre::CULL_CLOCKWISE;
      break;
    case CULLING_ANTICLOCKWISE:
      culling = Ogre::CULL_ANTICLOCKWISE;
      break;
    case CULLING_NONE:
      culling = Ogre::CULL_NONE;
      break;
    default:
      return;
  }
  for (size_t i = 0; i < entity->getNumSubEntities(); ++i)
    entity->getSubEntity(i)->getMaterial()->setCullingMode(culling);
}

void SceneObject::reloadMaterials(bool followImports) {
  if (entity == nullptr) return;
  for (size_t i = 0; i < entity->getNumSubEntities(); ++i) {
    Ogre::SubEntity* subEntity = entity->getSubEntity(i);
    const std::string material = subEntity->getMaterialName();
    if (!subEntity->getMaterial()) continue;
    const std::string origin = subEntity->getMaterial()->getOrigin();
    const std::string group = subEntity->getMaterial()->getGroup();
    reloadMaterialScript(material, group, origin, true, followImports);
    subEntity->setMaterialName(material, group);
    context->logPrint("Material " + material + " from file '" + origin +
                      "' was reloaded. Resource group: " + group);
  }
}

std::string SceneObject::generateUniqueMeshName() {
  Ogre::MeshManager& meshes = Ogre::MeshManager::getSingleton();
  for (;;) {
    const std::string candidate = "mesh_" + std::to_string(s_uniqueMeshNameCounter++);
    if (!meshes.resourceExists(candidate,
                               Ogre::ResourceGroupManager::AUTODETECT_RESOURCE_GROUP_NAME))
      return candidate;
  }
}

std::string SceneObject::generateUniqueMeshAnimationName(const std::string& prefix) {
  if (entity == nullptr)
    throw PelmoException("No Entity in this SceneObject: can't create a new name.");
  for (;;) {
    const std::string candidate =
        prefix + "animation_" + std::to_string(s_uniqueMeshAnimationNameCounter++);
    if (!entity->getMesh()->hasAnimation(candidate)) return candidate;
  }
}

}  // namespace Pelmo
