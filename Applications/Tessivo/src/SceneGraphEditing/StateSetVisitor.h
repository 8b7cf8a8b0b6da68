#pragma once
// Shares equal state sets over a subgraph: the first node met with a state set keeps it and it is
// collected; a later node whose state set compares equal (attribute contents included) is given
// the collected one instead. Below a node whose set is, or equals, a collected one nothing is
// visited. Only nodes are visited; the state sets of drawables are neither collected nor changed.
// Built on the caller's stack for one run; the collected pointers are not owned (the nodes hold
// them) and are read right after the run. No numbered messages.
#include <vector>

#include <osg/NodeVisitor>

#include "CopyPolicy.h"

namespace osg {
class StateSet;
}

class StateSetVisitor : public osg::NodeVisitor {
 public:
  StateSetVisitor() : osg::NodeVisitor(TRAVERSE_ALL_CHILDREN) {}
  // osg::Object withholds assignment, so no visitor copies member-wise; one is made per traversal.
  VANTOR_NO_COPY_NO_MOVE(StateSetVisitor);

  void apply(osg::Node& node) override;
  // Drawables are leaves whose state sets stay their own.
  void apply(osg::Drawable& drawable) override;

  // The distinct state sets met, in visiting order.
  std::vector<osg::StateSet*> m_stateSets;
};
