#pragma once
// What the lower layers of the core draw into and look through: the group that takes temporary
// debug drawings, the group the node labels hang under, and the view camera. The simulation fills
// in the process's one view context when it is made and whenever its camera changes, and empties
// it when it goes; until then every part is null. The view context owns none of them.
#include "CopyPolicy.h"

namespace osg {
class Group;
}
namespace platform {
class Camera;
}

class ViewContext {
 public:
  // The simulation fills in the one context of the process: a copy would never be updated.
  VANTOR_NO_COPY_NO_MOVE(ViewContext);

  // The view context of the process.
  static ViewContext& Current();

  // Temporary debug drawings hang here; null without a simulation.
  osg::Group* GetOsgTmp() const { return m_osgTmp; }
  // Node labels hang here; null without a simulation.
  osg::Group* GetOsgLabels() const { return m_osgLabels; }
  // The view camera; null until the host or the editor hands one to the simulation.
  platform::Camera* GetCamera() const { return m_camera; }

  void SetGroups(osg::Group* osgTmp, osg::Group* osgLabels);
  void SetCamera(platform::Camera* camera);

 private:
  ViewContext() = default;

  osg::Group* m_osgTmp = nullptr;
  osg::Group* m_osgLabels = nullptr;
  platform::Camera* m_camera = nullptr;
};
