#include "Foundation/AdvanceScreenShotCallback.h"

#include <osg/Camera>
#include <osg/Image>
#include <osg/Viewport>
#include <osgDB/FileUtils>
#include <osgDB/Registry>
#include <osgDB/WriteFile>

#include "Foundation/KestrumObject.h"

namespace {

// A failed screenshot is reported and drawing goes on: ending the process here would lose the
// user's unsaved work for the sake of one image.
void warnNotWritten(const std::string& name) {
  KestrumObject::SimLogWarning("ERROR: cannot write screenshot \"" + name + "\"");
}

}  // namespace

void AdvanceScreenShotCallback::operator()(platform::Camera& camera, osg::RenderInfo&) {
  if (!m_armed) return;
  m_armed = false;

  const std::string& name = GetNameToOutput();
  osg::Camera* osgCamera = camera.GetOSGCamera();
  const osg::Viewport* viewport = osgCamera ? osgCamera->getViewport() : nullptr;
  if (!viewport) {
    warnNotWritten(name);  // nothing to read the pixels from
    return;
  }
  const int x = static_cast<int>(viewport->x());
  const int y = static_cast<int>(viewport->y());
  const int width = static_cast<int>(viewport->width());
  const int height = static_cast<int>(viewport->height());
  const GLenum format = m_imageMode == 1 ? GL_DEPTH_COMPONENT : GL_RGB;

  osg::ref_ptr<osg::Image> image = new osg::Image;
  image->allocateImage(width, height, 1, format, GL_UNSIGNED_BYTE, 1);
  image->readPixels(x, y, width, height, format, GL_UNSIGNED_BYTE, 1);

  // Some writers report success without writing a file: the file must be there afterwards.
  const bool written =
      osgDB::writeImageFile(*image, name, osgDB::Registry::instance()->getOptions()) &&
      osgDB::fileExists(name);
  if (!written) warnNotWritten(name);
}
