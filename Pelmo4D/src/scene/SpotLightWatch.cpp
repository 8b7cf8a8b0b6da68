#include "scene/SpotLightWatch.h"

#include <OgreLight.h>

namespace Pelmo {

bool SpotLightWatch::Cone::operator==(const Cone& other) const {
  return direction == other.direction && inner == other.inner && outer == other.outer &&
         falloff == other.falloff;
}

void SpotLightWatch::postUpdateSceneGraph(Ogre::SceneManager* source, Ogre::Camera*) {
  std::unordered_map<const Ogre::Light*, Cone> now;
  bool changed = false;
  for (const auto& entry : source->getMovableObjects(Ogre::LightFactory::FACTORY_TYPE_NAME)) {
    const auto* light = static_cast<const Ogre::Light*>(entry.second);
    if (light->getType() != Ogre::Light::LT_SPOTLIGHT || !light->isVisible()) continue;
    const Cone cone{light->getDerivedDirection(), light->getSpotlightInnerAngle(),
                    light->getSpotlightOuterAngle(), light->getSpotlightFalloff()};
    const auto before = seen.find(light);
    if (before == seen.end() || !(before->second == cone)) changed = true;
    now.emplace(light, cone);
  }
  // A spot that appears, goes or changes type is one the renderer notices by itself; marking the
  // lists stale again costs one more gathering.
  if (changed) source->_notifyLightsDirty();
  seen.swap(now);
}

}  // namespace Pelmo
