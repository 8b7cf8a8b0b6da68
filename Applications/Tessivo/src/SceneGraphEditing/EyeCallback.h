#pragma once
// The update callback of a "CameraEye" uniform: once per frame of the editor's view it sets its
// three-component float uniform to the eye point of the view's master camera, in world
// coordinates. Owned by its uniform through the reference count; holds nothing. Without a running
// main frame or 3-D view it leaves the uniform as it is. No numbered messages.
#include <osg/Uniform>

#include "CopyPolicy.h"

namespace osg {
class Camera;
}

class EyeCallback : public osg::Uniform::Callback {
 public:
  EyeCallback() = default;
  // osg::Object withholds assignment; uniforms share their callback by reference count instead.
  VANTOR_NO_COPY_NO_MOVE(EyeCallback);

  void operator()(osg::Uniform* uniform, osg::NodeVisitor* visitor) override;
  // Sets the uniform to the camera's eye point (its view matrix as look-at, look distance 1).
  static void SetToEye(osg::Uniform* uniform, const osg::Camera& camera);
};
