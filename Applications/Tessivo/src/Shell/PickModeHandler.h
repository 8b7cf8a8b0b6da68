#pragma once
// The 3-D view's pick handler, an event handler of its viewer: its mode says whether pushes in
// the view pick objects (1 translate, 2 rotate, 3 scale) or only move the camera (0). The main
// frame's tools set the mode. In camera-only mode it leaves every event to the camera
// manipulator. Reference counted; the view holds it.
#include "CopyPolicy.h"

#include <osgGA/GUIEventHandler>

class PickModeHandler : public osgGA::GUIEventHandler {
 public:
  PickModeHandler() = default;
  VANTOR_NO_COPY_NO_MOVE(PickModeHandler);

  unsigned GetMode() const { return m_mode; }
  void SetMode(unsigned mode) { m_mode = mode; }

  using osgGA::GUIEventHandler::handle;
  // True when the event was taken by a dragger; camera-only mode never takes one.
  bool handle(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& adapter,
              osg::Object* object, osg::NodeVisitor* visitor) override;

 protected:
  ~PickModeHandler() override = default;

 private:
  unsigned m_mode = 0;
};
