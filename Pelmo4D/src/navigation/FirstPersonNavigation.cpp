#include "navigation/FirstPersonNavigation.h"

namespace Pelmo {

FirstPersonNavigation::FirstPersonNavigation(PelmoViewer* viewer_, Ogre::SceneNode* baseNode_)
    : NoneNavigation(FIRST_PERSON, viewer_, baseNode_) {}

}  // namespace Pelmo
