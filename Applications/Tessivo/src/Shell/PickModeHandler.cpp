#include "Shell/PickModeHandler.h"

bool PickModeHandler::handle(const osgGA::GUIEventAdapter&, osgGA::GUIActionAdapter&, osg::Object*,
                             osg::NodeVisitor*) {
  // Picking through the scene tree comes with the tree's item search; until then no push is
  // taken from the camera.
  return false;
}
