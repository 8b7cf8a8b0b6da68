#include "Foundation/ViewContext.h"

ViewContext& ViewContext::Current() {
  static ViewContext context;
  return context;
}

void ViewContext::SetGroups(osg::Group* osgTmp, osg::Group* osgLabels) {
  m_osgTmp = osgTmp;
  m_osgLabels = osgLabels;
}

void ViewContext::SetCamera(platform::Camera* camera) { m_camera = camera; }
