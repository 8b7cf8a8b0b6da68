#pragma once
#include <OgreLight.h>

#include "Support/CopyPolicy.h"

namespace Pelmo {

// The renderer light of the engine's lights (light objects, scenes' suns, cameras' head lights):
// it lights only while its node is in the scene graph. The renderer lights the shown scene with
// every light that is switched on, wherever its node hangs; a light of a hidden scene, or of an
// object outside any scene, would light the scene on show. The switch itself (getVisible) keeps
// what the engine set. A light made free of the graph lights wherever it hangs, as the renderer's
// own. Raises nothing.
class SceneLight : public Ogre::Light {
 public:
  VANTOR_NO_COPY_NO_MOVE(SceneLight);
  explicit SceneLight(const Ogre::String& name) : Ogre::Light(name) {}

  bool isVisible() const override {
    return Ogre::Light::isVisible() && (!boundToSceneGraph || isInScene());
  }
  void setBoundToSceneGraph(bool bound) { boundToSceneGraph = bound; }

 private:
  bool boundToSceneGraph = true;
};

// Makes SceneLights in place of the renderer's own lights; the viewer registers it with the
// renderer's root under the light type, and it outlives the root.
class SceneLightFactory : public Ogre::LightFactory {
 public:
  VANTOR_NO_COPY_NO_MOVE(SceneLightFactory);
  SceneLightFactory() = default;

 protected:
  Ogre::MovableObject* createInstanceImpl(const Ogre::String& name,
                                          const Ogre::NameValuePairList* params) override;
};

}  // namespace Pelmo
