#include "scene/SceneLight.h"

namespace Pelmo {

Ogre::MovableObject* SceneLightFactory::createInstanceImpl(const Ogre::String& name,
                                                           const Ogre::NameValuePairList*) {
  // The engine creates its lights by name alone and sets everything else afterwards.
  return new SceneLight(name);
}

}  // namespace Pelmo
