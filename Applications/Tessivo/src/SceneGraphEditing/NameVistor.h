#pragma once
// Gives every node of a subgraph a generated name: the base name, "_" and a running number from
// 0, in depth-first order, each node before its children. Drawables keep their names. Built for
// one naming run.
#include <string>

#include <osg/NodeVisitor>

#include "CopyPolicy.h"

class NameVistor : public osg::NodeVisitor {
 public:
  NameVistor() : osg::NodeVisitor(TRAVERSE_ALL_CHILDREN) {}
  // osg::Object withholds assignment, so no visitor copies member-wise; one is made per traversal.
  VANTOR_NO_COPY_NO_MOVE(NameVistor);

  void SetBaseName(const std::string& baseName) { m_baseName = baseName; }
  const std::string& GetBaseName() const { return m_baseName; }

  void apply(osg::Node& node) override;
  void apply(osg::Drawable& drawable) override;

 private:
  std::string m_baseName = "PagedLOD";
  unsigned int m_counter = 0;
};
