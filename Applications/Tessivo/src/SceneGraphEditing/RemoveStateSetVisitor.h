#pragma once
// Removes the state set of every node of a subgraph, the first node visited included. The state
// sets of drawables stay. Built on the caller's stack for one run. No numbered messages.
#include <osg/NodeVisitor>

#include "CopyPolicy.h"

class RemoveStateSetVisitor : public osg::NodeVisitor {
 public:
  RemoveStateSetVisitor() : osg::NodeVisitor(TRAVERSE_ALL_CHILDREN) {}
  // osg::Object withholds assignment, so no visitor copies member-wise; one is made per traversal.
  VANTOR_NO_COPY_NO_MOVE(RemoveStateSetVisitor);

  void apply(osg::Node& node) override;
  void apply(osg::Drawable& drawable) override;
};
