#pragma once
// The 3-D view's pick handler, an event handler of its viewer: its mode says whether pushes in
// the view pick objects (1 translate, 2 rotate, 3 scale) or only move the camera (0). The main
// frame's tools set the mode. In a pick mode a push on an object selects the scene tree item of
// the outermost named matrix transform on the nearest hit's path, and a push on a dragger starts
// a drag that the handler feeds with the drag and release events until the release. Events it
// takes are marked handled, so the camera manipulator leaves them alone; in camera-only mode it
// takes none.
//
// Reference counted; the view holds it. The scene tree control is not owned (the frame sets it);
// the active dragger is not owned either (the scene graph holds it). No numbered messages.
#include "CopyPolicy.h"

#include <osgGA/GUIEventHandler>
#include <osgManipulator/Dragger>
#include <osgUtil/LineSegmentIntersector>

class wxTreeCtrl;

class PickModeHandler : public osgGA::GUIEventHandler {
 public:
  PickModeHandler() = default;
  // osg::Object withholds assignment; a copy would also share the dragger being dragged.
  VANTOR_NO_COPY_NO_MOVE(PickModeHandler);

  unsigned GetMode() const { return m_mode; }
  void SetMode(unsigned mode) { m_mode = mode; }
  // The tree whose items a pick selects (null: picks select nothing).
  void SetSceneTree(wxTreeCtrl* tree) { m_tree = tree; }
  // The dragger of the drag under way, null between drags.
  osgManipulator::Dragger* GetActiveDragger() const { return m_activeDragger; }

  using osgGA::GUIEventHandler::handle;
  // True when a dragger took the event; camera-only mode never takes one.
  bool handle(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& adapter,
              osg::Object* object, osg::NodeVisitor* visitor) override;

 protected:
  ~PickModeHandler() override = default;

 private:
  // Walks the nearest hit's path from the root: a dragger takes the push (true), a named matrix
  // transform with a tree item gets selected.
  bool pick(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& adapter);
  void setPointerView(const osgGA::GUIEventAdapter& event, osg::Camera* camera);

  unsigned m_mode = 0;
  osgManipulator::Dragger* m_activeDragger = nullptr;
  osgManipulator::PointerInfo m_pointer;
  osgUtil::LineSegmentIntersector::Intersections m_intersections;
  wxTreeCtrl* m_tree = nullptr;
};
