#pragma once
#include "Support/CopyPolicy.h"
#include "navigation/NoneNavigation.h"

namespace Pelmo {

// First-person navigation: as inert as NoneNavigation, under its own mode.
class FirstPersonNavigation : public NoneNavigation {
 public:
  VANTOR_DEFAULT_COPY_AND_MOVE(FirstPersonNavigation);
  FirstPersonNavigation(EngineContext* context, Ogre::SceneNode* baseNode);
};

}  // namespace Pelmo
