/*
 * Constructs the inert controller, either under NONE or under the mode that a derived class such
 * as FollowObjectNavigation passes in.
 */
#include "navigation/NoneNavigation.h"

namespace Pelmo {

NoneNavigation::NoneNavigation(EngineContext* context_, Ogre::SceneNode* baseNode_)
    : NavigationController(NONE, context_, baseNode_) {}

NoneNavigation::NoneNavigation(NavigationMode mode_, EngineContext* context_,
                               Ogre::SceneNode* baseNode_)
    : NavigationController(mode_, context_, baseNode_) {}

}  // namespace Pelmo
