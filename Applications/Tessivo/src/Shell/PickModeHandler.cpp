/*
 * Turns mouse pushes in the 3-D view into tree selections or dragger drags. A push is intersected
 * with the scene and the nearest hit's node path is walked from the root down; the first dragger,
 * or the first transform that has a tree item, ends the walk. A dragger found this way stays
 * active and receives the later drag and release events, wherever the pointer goes.
 */
#include "Shell/PickModeHandler.h"

#include <wx/treectrl.h>
#include <osg/Camera>
#include <osg/MatrixTransform>
#include <osgViewer/View>

#include "Shell/NodeData.h"

void PickModeHandler::setPointerView(const osgGA::GUIEventAdapter& event, osg::Camera* camera) {
  m_pointer.setCamera(camera);
  m_pointer.setMousePosition(event.getX(), event.getY());
}

bool PickModeHandler::pick(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& adapter) {
  // The static cast relies on handle having checked the adapter with a dynamic cast before
  // calling.
  osgViewer::View* view = static_cast<osgViewer::View*>(&adapter);
  m_pointer.reset();
  m_intersections.clear();
  // Every node whose mask is not zero is tested, whatever the camera's cull mask hides.
  if (!view->computeIntersections(event, m_intersections, 0xffffffffu)) return false;
  setPointerView(event, view->getCamera());
  for (const auto& hit : m_intersections)
    m_pointer.addIntersection(hit.nodePath, hit.getLocalIntersectPoint());
  // The hits are sorted by distance along the pick line, so the first is the nearest.
  for (osg::Node* node : m_intersections.begin()->nodePath) {
    if (dynamic_cast<osg::Camera*>(node)) continue;
    if (auto* dragger = dynamic_cast<osgManipulator::Dragger*>(node)) {
      dragger->handle(m_pointer, event, adapter);
      m_activeDragger = dragger;
      return true;
    }
    if (dynamic_cast<osg::MatrixTransform*>(node) && node->getName() != "Scene Root" && m_tree &&
        !m_tree->IsEmpty()) {
      const wxTreeItemId item =
          FindTreeItemByName(m_tree, m_tree->GetRootItem(), wxString::FromUTF8(node->getName()));
      // A transform without a tree item is passed over, and the walk goes on to the nodes below
      // it.
      if (item.IsOk()) {
        m_tree->SelectItem(item);
        // Selecting does not take the event, so the camera manipulator still receives the push.
        return false;
      }
    }
  }
  return false;
}

bool PickModeHandler::handle(const osgGA::GUIEventAdapter& event, osgGA::GUIActionAdapter& adapter,
                             osg::Object*, osg::NodeVisitor*) {
  osgViewer::View* view = dynamic_cast<osgViewer::View*>(&adapter);
  if (!view || m_mode == 0) return false;
  bool taken = false;
  const osgGA::GUIEventAdapter::EventType type = event.getEventType();
  if (type == osgGA::GUIEventAdapter::PUSH) taken = pick(event, adapter);
  if (type == osgGA::GUIEventAdapter::PUSH || type == osgGA::GUIEventAdapter::DRAG ||
      type == osgGA::GUIEventAdapter::RELEASE) {
    if (m_activeDragger) {
      // The hit iterator goes back to the first hit, so that the dragger reads the hit list from
      // its start for every event.
      m_pointer._hitIter = m_pointer._hitList.begin();
      setPointerView(event, view->getCamera());
      m_activeDragger->handle(m_pointer, event, adapter);
      taken = true;
    }
  }
  // Cleared only after the dragger has received the release, which ends its drag.
  if (type == osgGA::GUIEventAdapter::RELEASE) {
    m_activeDragger = nullptr;
    m_pointer.reset();
  }
  return taken;
}
