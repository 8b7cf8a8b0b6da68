// Fuzz target of the mesh animations file: the input is read into the skinned test body's mesh
// (a skeleton, no poses) and into the pose box's mesh (poses, no skeleton); what a read added is
// removed again before the next input. The viewer runs in the process's input folder with the
// engine's configuration files and media, and needs an X display.
#include <OgreAnimation.h>
#include <OgreEntity.h>
#include <OgreException.h>
#include <OgreMesh.h>
#include <OgreSceneNode.h>
#include <OgreSkeleton.h>

#include <set>
#include <string>
#include <vector>

#include "FuzzInput.h"
#include "FuzzViewer.h"
#include "core/OgreUtils.h"
#include "core/PelmoException.h"
#include "scene/PelmoScene.h"
#include "scene/SceneObject.h"

namespace {

const std::vector<Ogre::MeshPtr>& TheMeshes() {
  static const std::vector<Ogre::MeshPtr> meshes = [] {
    // The objects showing the meshes belong to a scene of the viewer, which lives as long as the
    // process.
    Pelmo::PelmoScene* scene = pelmo_fuzz::TheViewer().createScene("fuzz");
    std::vector<Ogre::MeshPtr> loaded;
    for (const char* file : {"media/meshes/TestSkinned.mesh", "media/meshes/TestPoses.mesh"}) {
      Pelmo::SceneObject* object = scene->createObject(file);
      object->loadMesh(file);
      loaded.push_back(
          static_cast<Ogre::Entity*>(object->getHighestAttachNode()->getAttachedObject(0))
              ->getMesh());
    }
    return loaded;
  }();
  return meshes;
}

std::set<std::string> MeshAnimations(const Ogre::MeshPtr& mesh) {
  std::set<std::string> names;
  for (unsigned short i = 0; i < mesh->getNumAnimations(); ++i)
    names.insert(mesh->getAnimation(i)->getName());
  return names;
}

std::set<std::string> SkeletalAnimations(const Ogre::MeshPtr& mesh) {
  std::set<std::string> names;
  if (mesh->hasSkeleton())
    for (unsigned short i = 0; i < mesh->getSkeleton()->getNumAnimations(); ++i)
      names.insert(mesh->getSkeleton()->getAnimation(i)->getName());
  return names;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  vantor::fuzz::InputFile file(data, size, "input.anims");
  for (const Ogre::MeshPtr& mesh : TheMeshes()) {
    const std::set<std::string> meshBefore = MeshAnimations(mesh);
    const std::set<std::string> skeletalBefore = SkeletalAnimations(mesh);
    try {
      Pelmo::loadMeshAnimationsFile(file.Path(), mesh);
    } catch (const Pelmo::PelmoException&) {
      // A malformed file is refused with its reason.
    } catch (const Ogre::Exception&) {
      // The renderer's own refusals while animations are made (a track for a handle twice, say)
      // pass to the caller as they are.
    }
    for (const std::string& name : MeshAnimations(mesh))
      if (meshBefore.count(name) == 0) mesh->removeAnimation(name);
    for (const std::string& name : SkeletalAnimations(mesh))
      if (skeletalBefore.count(name) == 0) mesh->getSkeleton()->removeAnimation(name);
  }
  return 0;
}
