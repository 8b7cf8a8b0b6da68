#pragma once
// The dragger of the 3-D view: attaching wraps a matrix transform or a light source in a
// selection node and puts a dragger of the current kind beside it under the node's first parent;
// detaching folds the dragger's motion into the node (by kind) and puts the node back. Held by
// value in the view; holds the node, its parent, the dragger and the selection by reference
// count, and the view's command manager.
//
// Dragger kinds: 0 tab plane, 1 tab plane with trackball, 2 trackball, 3 translate along a line,
// 4 translate in a plane, 5 translate along the axes, 6 tab box; any other kind makes none.
#include "CopyPolicy.h"

#include <osg/Group>
#include <osg/Node>
#include <osg/ref_ptr>
#include <osgManipulator/Selection>

namespace osgManipulator {
class CommandManager;
class Dragger;
}  // namespace osgManipulator

class ObjectDragger {
 public:
  explicit ObjectDragger(int kind);
  // Detaches, so that the node is back in its place.
  virtual ~ObjectDragger();
  // A copy would detach the dragger and put the node back a second time.
  VANTOR_NO_COPY_NO_MOVE(ObjectDragger);

  int GetDraggerType() const { return m_kind; }
  void SetDraggerType(int kind) { m_kind = kind; }
  void SetCommandManager(osgManipulator::CommandManager* manager);

  // A new dragger of the current kind, or null for an unknown kind.
  osgManipulator::Dragger* CreateDragger() const;
  // Attaches to the node unless it is already attached: detaches first; only a matrix transform
  // or a light source with a parent is then attached (null attaches nothing).
  void Attach(osg::Node* node);
  // Folds the motion into the node (translation, rotation and scale draggers on a matrix
  // transform) and puts it back under its parent; nothing when nothing is attached.
  void Detach();

  osg::Node* GetNode() const { return m_node.get(); }
  osgManipulator::Dragger* GetDragger() const;

 private:
  int m_kind;
  osg::ref_ptr<osg::Node> m_node;
  osg::ref_ptr<osg::Group> m_parent;
  osg::ref_ptr<osgManipulator::Dragger> m_dragger;
  osg::ref_ptr<osgManipulator::CommandManager> m_commandManager;
  osg::ref_ptr<osgManipulator::Selection> m_selection;
};
