#pragma once
// Highlight of the selected object in the editor's 3-D view: a wire box around the object's
// axis-aligned bounds and three coloured axis lines through the box centre, all under one switch
// that the view inserts into its scene once and then shows, hides and moves.
#include "CopyPolicy.h"

#include <osg/MatrixTransform>
#include <osg/Switch>
#include <osg/Vec4d>
#include <osg/ref_ptr>

namespace osg {
class Node;
}

class OSGHighlighter {
 public:
  // Builds the switch "HighlighterSwitch" with the yellow box "*SelectionBox*" and the "Axes";
  // both are shown.
  OSGHighlighter();
  // Releases the box, the axes and the switch; nodes still held by a scene live on there.
  ~OSGHighlighter();
  // A copy shares the three nodes of the source by reference count.
  VANTOR_DEFAULT_COPY_AND_MOVE(OSGHighlighter);

  // The switch to insert into a scene (not owned by the caller).
  osg::Switch* GetOsgNode() { return m_switch.get(); }
  // Shows or hides the box and the axes.
  void SetVisible(bool visible);
  // Places the box on the axis-aligned bounds of the node and the axes through their centre,
  // reaching the largest side beyond it; a null node changes nothing. The visibility stays.
  void SetNode(osg::Node* node);
  // Rebuilds the box in the colour, where the last SetNode put it.
  void SetColor(osg::Vec4d color);

 private:
  osg::ref_ptr<osg::Switch> m_switch;
  osg::ref_ptr<osg::MatrixTransform> m_axes;
  osg::ref_ptr<osg::MatrixTransform> m_selectionBox;
};
