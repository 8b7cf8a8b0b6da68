#pragma once
#include "Support/CopyPolicy.h"
#include "core/UserInputHandler.h"

namespace Ogre {
class SceneNode;
}

namespace Pelmo {

class EngineContext;

// Turns input events into camera motion. A camera object owns exactly one controller, which moves
// the camera object's scene node (the base node) or nodes it creates below it. A controller that
// creates no nodes owns nothing, and its copy moves the same base node.
class NavigationController : public UserInputHandler {
 public:
  VANTOR_DEFAULT_COPY_AND_MOVE(NavigationController);
  enum NavigationMode {
    NONE = 0,
    VIEWER = 1,
    FIRST_PERSON = 2,
    FREE_FLIGHT = 3,
    FOLLOW_OBJECT = 4
  };

  // A new controller of the mode on the base node; the caller owns it (the camera objects'
  // createNavigationController). Throws PelmoException "Unknown Navigation Controller type" for
  // any other mode.
  static NavigationController* create(NavigationMode mode, EngineContext* context,
                                      Ogre::SceneNode* baseNode);

  virtual ~NavigationController();
  // The node on which the camera object hangs its renderer camera and head light.
  virtual Ogre::SceneNode* getCameraNode() = 0;
  // Once per frame that advances time, before the scene update.
  virtual void update(float time, float dt) = 0;

  NavigationMode getMode() const { return mode; }

 protected:
  NavigationController(NavigationMode mode, EngineContext* context, Ogre::SceneNode* baseNode);

  NavigationMode mode;
  EngineContext* context;
  Ogre::SceneNode* baseNode;
};

}  // namespace Pelmo
