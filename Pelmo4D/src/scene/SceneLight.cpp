#include "scene/SceneLight.h"

#include <OgreAny.h>
#include <OgreSceneNode.h>
#include <OgreUserObjectBindings.h>

namespace Pelmo {

namespace {
const char* const kSceneNodeKey = "Pelmo::PelmoScene";
}  // namespace

bool SceneLight::isVisible() const {
  if (!Ogre::Light::isVisible()) return false;
  if (!hiddenWithItsScene || isInScene()) return true;
  const Ogre::Node* top = getParentNode();
  if (top == nullptr) return true;  // hangs nowhere: as the renderer's own
  while (top->getParent() != nullptr) top = top->getParent();
  // Out of the scene graph, the top of a scene's tree is a hidden scene's.
  return !isSceneNode(top);
}

void SceneLight::markSceneNode(Ogre::SceneNode* node) {
  node->getUserObjectBindings().setUserAny(kSceneNodeKey, Ogre::Any(true));
}

bool SceneLight::isSceneNode(const Ogre::Node* node) {
  return node->getUserObjectBindings().getUserAny(kSceneNodeKey).has_value();
}

Ogre::MovableObject* SceneLightFactory::createInstanceImpl(const Ogre::String& name,
                                                           const Ogre::NameValuePairList*) {
  // The engine creates its lights by name alone and sets everything else afterwards.
  return new SceneLight(name);
}

}  // namespace Pelmo
