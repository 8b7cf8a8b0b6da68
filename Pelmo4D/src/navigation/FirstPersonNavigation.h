#pragma once
#include "Support/CopyPolicy.h"
#include "navigation/NoneNavigation.h"

namespace Pelmo {

// First-person navigation: as inert as NoneNavigation, under its own mode.
class FirstPersonNavigation : public NoneNavigation {
 public:
  VANTOR_NO_COPY_NO_MOVE(FirstPersonNavigation);
  FirstPersonNavigation(EngineContext* context, Ogre::SceneNode* baseNode);
};

}  // namespace Pelmo
