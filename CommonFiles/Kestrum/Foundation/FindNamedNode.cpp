#include "Foundation/FindNamedNode.h"

#include <osg/Drawable>

FindNamedNode::FindNamedNode(const std::string& name)
    : osg::NodeVisitor(osg::NodeVisitor::TRAVERSE_ALL_CHILDREN), m_name(name) {}

FindNamedNode::FindNamedNode(const FindNamedNode& other)
    : osg::Object(other), osg::NodeVisitor(other), m_name(other.m_name), m_node(other.m_node) {}

FindNamedNode& FindNamedNode::operator=(const FindNamedNode& other) {
  m_name = other.m_name;
  m_node = other.m_node;
  return *this;
}

void FindNamedNode::apply(osg::Node& node) {
  if (node.getName() == m_name) m_node = &node;
  traverse(node);
}

// Drawables were never nodes of this search; they are passed over.
void FindNamedNode::apply(osg::Drawable&) {}
