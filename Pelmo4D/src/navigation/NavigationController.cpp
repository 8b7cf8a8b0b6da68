/*
 * Maps a navigation mode to a newly allocated controller and holds the state that the controllers
 * share. The base constructor just stores the context and the node.
 */
#include "navigation/NavigationController.h"

#include "core/PelmoException.h"
#include "navigation/FirstPersonNavigation.h"
#include "navigation/FollowObjectNavigation.h"
#include "navigation/FreeFlightNavigation.h"
#include "navigation/NoneNavigation.h"
#include "navigation/ViewerNavigation.h"

namespace Pelmo {

NavigationController* NavigationController::create(NavigationMode mode, EngineContext* context,
                                                   Ogre::SceneNode* baseNode) {
  switch (mode) {
    case NONE:
      return new NoneNavigation(context, baseNode);
    case VIEWER:
      return new ViewerNavigation(context, baseNode);
    case FIRST_PERSON:
      return new FirstPersonNavigation(context, baseNode);
    case FREE_FLIGHT:
      return new FreeFlightNavigation(context, baseNode);
    case FOLLOW_OBJECT:
      return new FollowObjectNavigation(context, baseNode);
  }
  // The switch has no default, so a value outside the enumeration, such as a cast integer, ends up
  // here.
  throw PelmoException("Unknown Navigation Controller type");
}

NavigationController::NavigationController(NavigationMode mode_, EngineContext* context_,
                                           Ogre::SceneNode* baseNode_)
    : mode(mode_), context(context_), baseNode(baseNode_) {}

// Leaves the context and base node alone. Being virtual, it lets a delete through the base pointer
// also run ViewerNavigation's node cleanup.
NavigationController::~NavigationController() = default;

}  // namespace Pelmo
