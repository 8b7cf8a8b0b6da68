/*
 * Reaches the viewer's camera through the global main frame at each update and returns early if a
 * link is missing. The static SetToEye does the calculation for any camera, without needing a
 * frame.
 */
#include "SceneGraphEditing/EyeCallback.h"

#include <osg/Camera>
#include <osgViewer/Viewer>

#include "Shell/GraphicsWindowWX.h"
#include "Shell/wxSceneFrame.h"

void EyeCallback::operator()(osg::Uniform* uniform, osg::NodeVisitor*) {
  if (!g_sceneFrame || !g_sceneFrame->m_graphicsWindow) return;
  osgViewer::Viewer* viewer = g_sceneFrame->m_graphicsWindow->GetViewer();
  if (viewer && viewer->getCamera()) SetToEye(uniform, *viewer->getCamera());
}

void EyeCallback::SetToEye(osg::Uniform* uniform, const osg::Camera& camera) {
  osg::Vec3d eye, centre, up;
  camera.getViewMatrixAsLookAt(eye, centre, up, 1.0);
  // Narrowed to floats because set() must match the uniform's three-float type.
  uniform->set(osg::Vec3f(eye));
}
