#pragma once
// A scene-graph visitor that remembers the node of a given name: after a traversal, the last
// match in traversal order. Drawables are not matched.
#include <string>

#include <osg/Node>
#include <osg/NodeVisitor>
#include <osg/ref_ptr>

class FindNamedNode : public osg::NodeVisitor {
 public:
  explicit FindNamedNode(const std::string& name);
  FindNamedNode(const FindNamedNode& other);
  FindNamedNode& operator=(const FindNamedNode& other);

  void apply(osg::Node& node) override;
  void apply(osg::Drawable& drawable) override;
  void reset() override {}

  osg::Node* getNode() { return m_node.get(); }

 private:
  std::string m_name;
  osg::ref_ptr<osg::Node> m_node;
};
