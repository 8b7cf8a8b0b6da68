#pragma once
#include "navigation/NoneNavigation.h"

namespace Pelmo {

// First-person navigation: as inert as NoneNavigation, under its own mode.
class FirstPersonNavigation : public NoneNavigation {
 public:
  FirstPersonNavigation(EngineContext* context, Ogre::SceneNode* baseNode);
};

}  // namespace Pelmo
