/*
 * Reports FIRST_PERSON as its mode while inheriting the empty handlers of NoneNavigation.
 */
#include "navigation/FirstPersonNavigation.h"

namespace Pelmo {

FirstPersonNavigation::FirstPersonNavigation(EngineContext* context_, Ogre::SceneNode* baseNode_)
    : NoneNavigation(FIRST_PERSON, context_, baseNode_) {}

}  // namespace Pelmo
