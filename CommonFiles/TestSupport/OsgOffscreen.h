#pragma once
// Test helper for programs that link OpenSceneGraph: a single-threaded viewer whose master
// camera draws into a window of the current X display (tests run under Xvfb). Pixels are read
// from the front buffer after each frame.
#include <osg/Camera>
#include <osg/GraphicsContext>
#include <osg/Viewport>
#include <osgViewer/Viewer>

namespace vantor {
namespace test {

// Null when no graphics context can be made (no display).
inline osg::ref_ptr<osgViewer::Viewer> MakeOffscreenViewer(int width, int height) {
  osg::ref_ptr<osg::GraphicsContext::Traits> traits = new osg::GraphicsContext::Traits;
  traits->readDISPLAY();
  traits->setUndefinedScreenDetailsToDefaultScreen();
  traits->x = 0;
  traits->y = 0;
  traits->width = width;
  traits->height = height;
  traits->windowDecoration = false;
  traits->doubleBuffer = false;
  traits->pbuffer = false;
  osg::ref_ptr<osg::GraphicsContext> gc = osg::GraphicsContext::createGraphicsContext(traits.get());
  if (!gc.valid()) return nullptr;
  osg::ref_ptr<osgViewer::Viewer> viewer = new osgViewer::Viewer;
  viewer->setThreadingModel(osgViewer::Viewer::SingleThreaded);
  osg::Camera* camera = viewer->getCamera();
  camera->setGraphicsContext(gc.get());
  camera->setViewport(new osg::Viewport(0, 0, width, height));
  camera->setDrawBuffer(GL_FRONT);
  camera->setReadBuffer(GL_FRONT);
  camera->setClearColor(osg::Vec4(0.0f, 0.0f, 0.0f, 1.0f));
  return viewer;
}

}  // namespace test
}  // namespace vantor
