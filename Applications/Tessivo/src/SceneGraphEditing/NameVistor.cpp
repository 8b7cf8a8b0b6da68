#include "SceneGraphEditing/NameVistor.h"

#include <osg/Drawable>
#include <osg/Node>

void NameVistor::apply(osg::Node& node) {
  node.setName(m_baseName + "_" + std::to_string(m_counter));
  ++m_counter;
  traverse(node);
}

// Drawables are leaves of the graph; their names are their own.
void NameVistor::apply(osg::Drawable&) {}
