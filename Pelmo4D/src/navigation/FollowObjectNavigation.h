#pragma once
#include <string>
#include "Support/CopyPolicy.h"

#include "navigation/NoneNavigation.h"

namespace Pelmo {

// Chases the object named targetName of the viewer's current scene: each update closes the
// fraction 2 * dt of the way to the target's world position plus the offset and turns smoothly
// towards the target without roll. Idles while there is no such object; ignores input.
class FollowObjectNavigation : public NoneNavigation {
 public:
  VANTOR_DEFAULT_COPY_AND_MOVE(FollowObjectNavigation);
  FollowObjectNavigation(EngineContext* context, Ogre::SceneNode* baseNode);

  void update(float time, float dt) override;

  std::string targetName;
  float offset[3] = {0.0f, 0.0f, 0.0f};
};

}  // namespace Pelmo
