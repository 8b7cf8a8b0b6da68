#include "navigation/NavigationController.h"

#include "navigation/FirstPersonNavigation.h"
#include "navigation/FollowObjectNavigation.h"
#include "navigation/FreeFlightNavigation.h"
#include "navigation/NoneNavigation.h"
#include "core/PelmoException.h"
#include "navigation/ViewerNavigation.h"

namespace Pelmo {

NavigationController* NavigationController::create(NavigationMode mode, PelmoViewer* viewer,
                                                   Ogre::SceneNode* baseNode) {
  switch (mode) {
    case NONE:
      return new NoneNavigation(viewer, baseNode);
    case VIEWER:
      return new ViewerNavigation(viewer, baseNode);
    case FIRST_PERSON:
      return new FirstPersonNavigation(viewer, baseNode);
    case FREE_FLIGHT:
      return new FreeFlightNavigation(viewer, baseNode);
    case FOLLOW_OBJECT:
      return new FollowObjectNavigation(viewer, baseNode);
  }
  throw PelmoException("Unknown Navigation Controller type");
}

NavigationController::NavigationController(NavigationMode mode_, PelmoViewer* viewer_,
                                           Ogre::SceneNode* baseNode_)
    : mode(mode_), viewer(viewer_), baseNode(baseNode_) {}

NavigationController::~NavigationController() = default;

}  // namespace Pelmo
