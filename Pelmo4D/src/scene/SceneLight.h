#pragma once
#include <OgreLight.h>

#include "Support/CopyPolicy.h"

namespace Ogre {
class Node;
class SceneNode;
}  // namespace Ogre

namespace Pelmo {

// The renderer light of the engine's lights (light objects, scenes' suns, cameras' head lights):
// while it hangs in the tree of a hidden scene it lights nothing. The renderer lights the shown
// scene with every light that is switched on, wherever its node hangs, so a light of a hidden
// scene would light the scene on show. A light in the shown scene, and one in no scene at all (an
// object made by the viewer and put in no scene, or taken out of its scene), lights while it is
// switched on. The switch itself (getVisible) keeps what the engine set. A light made free of its
// scene lights wherever it hangs, as the renderer's own. Raises nothing.
class SceneLight : public Ogre::Light {
 public:
  // A copy would share the Ogre light's parent node and its creator's bookkeeping.
  VANTOR_NO_COPY_NO_MOVE(SceneLight);
  explicit SceneLight(const Ogre::String& name) : Ogre::Light(name) {}

  bool isVisible() const override;
  void setHiddenWithItsScene(bool hidden) { hiddenWithItsScene = hidden; }

  // Marks the node as a scene's own node, the top of the scene's tree: lights below it light
  // nothing while the node is out of the scene graph.
  static void markSceneNode(Ogre::SceneNode* node);

 private:
  // Whether the node was marked as a scene's own node.
  static bool isSceneNode(const Ogre::Node* node);

  bool hiddenWithItsScene = true;
};

// Makes SceneLights in place of the renderer's own lights; the viewer registers it with the
// renderer's root under the light type, and it outlives the root.
class SceneLightFactory : public Ogre::LightFactory {
 public:
  // Ogre's root holds the factory by address; a copy would share its registered type flag.
  VANTOR_NO_COPY_NO_MOVE(SceneLightFactory);
  SceneLightFactory() = default;

 protected:
  Ogre::MovableObject* createInstanceImpl(const Ogre::String& name,
                                          const Ogre::NameValuePairList* params) override;
};

}  // namespace Pelmo
