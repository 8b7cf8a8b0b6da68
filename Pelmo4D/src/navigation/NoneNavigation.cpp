#include "navigation/NoneNavigation.h"

namespace Pelmo {

NoneNavigation::NoneNavigation(PelmoViewer* viewer_, Ogre::SceneNode* baseNode_)
    : NavigationController(NONE, viewer_, baseNode_) {}

NoneNavigation::NoneNavigation(NavigationMode mode_, PelmoViewer* viewer_,
                               Ogre::SceneNode* baseNode_)
    : NavigationController(mode_, viewer_, baseNode_) {}

}  // namespace Pelmo
