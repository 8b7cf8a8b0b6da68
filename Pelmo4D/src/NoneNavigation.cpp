/*
 * Passes the viewer and base node on to the base controller under the kind NONE.
 */
#include "NoneNavigation.h"

namespace Pelmo {

NoneNavigation::NoneNavigation(PelmoViewer* viewer_, Ogre::SceneNode* baseNode_)
    : NavigationController(NONE, viewer_, baseNode_) {}

}  // namespace Pelmo
