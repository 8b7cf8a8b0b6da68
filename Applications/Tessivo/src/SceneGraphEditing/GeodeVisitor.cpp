#include "SceneGraphEditing/GeodeVisitor.h"

#include <osg/Drawable>
#include <osg/Geode>

void GeodeVisitor::apply(osg::Node& node) {
  if (osg::Geode* geode = node.asGeode()) m_geodes.push_back(geode);
  traverse(node);
}

// Drawables are no geodes and have nothing below them.
void GeodeVisitor::apply(osg::Drawable&) {}
