#pragma once
#include <OgreSceneManager.h>

#include <unordered_map>

#include "Support/CopyPolicy.h"

namespace Ogre {
class Light;
}  // namespace Ogre

namespace Pelmo {

// Keeps the renderer's per-object light lists in step with spot lights that turn or change their
// cone. The renderer gathers the lights of an object again only when a light in view appears,
// goes, moves or changes its range; a spot that is only turned (by lookAt, a rotation, an
// animator or its parent) or whose cone is widened or narrowed would go on lighting just the
// objects it lit before. Added to the scene manager by the viewer, the watch compares every shown
// spot's world direction and cone with what it saw at the last update of the scene graph, and on a
// change marks the light lists stale. Owns nothing; the viewer removes it before the scene manager
// goes. A copy keeps the cones seen so far and watches only once added to a scene manager. Runs on
// the render thread and raises nothing.
class SpotLightWatch : public Ogre::SceneManager::Listener {
 public:
  VANTOR_DEFAULT_COPY_AND_MOVE(SpotLightWatch);
  SpotLightWatch() = default;

  void postUpdateSceneGraph(Ogre::SceneManager* source, Ogre::Camera* camera) override;

 private:
  struct Cone {
    Ogre::Vector3 direction;
    Ogre::Radian inner;
    Ogre::Radian outer;
    Ogre::Real falloff;
    bool operator==(const Cone& other) const;
  };

  // The shown spots as the last update left them; a light destroyed since drops out.
  std::unordered_map<const Ogre::Light*, Cone> seen;
};

}  // namespace Pelmo
