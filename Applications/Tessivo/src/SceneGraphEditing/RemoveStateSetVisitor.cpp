#include "SceneGraphEditing/RemoveStateSetVisitor.h"

#include <osg/Drawable>
#include <osg/Node>

void RemoveStateSetVisitor::apply(osg::Node& node) {
  node.setStateSet(nullptr);
  traverse(node);
}

// A drawable's state set is part of its geometry's look, not of the node structure.
void RemoveStateSetVisitor::apply(osg::Drawable&) {}
