#pragma once
// Collects the geodes of a subgraph (classes derived from osg::Geode included) in visiting order;
// a geode met along two paths is listed twice. Built on the caller's stack for one run; the
// pointers are not owned and are read right after the run. No numbered messages.
#include <vector>

#include <osg/NodeVisitor>

#include "CopyPolicy.h"

namespace osg {
class Geode;
}

class GeodeVisitor : public osg::NodeVisitor {
 public:
  GeodeVisitor() : osg::NodeVisitor(TRAVERSE_ALL_CHILDREN) {}
  // osg::Object withholds assignment, so no visitor copies member-wise; one is made per traversal.
  VANTOR_NO_COPY_NO_MOVE(GeodeVisitor);

  void apply(osg::Node& node) override;
  void apply(osg::Drawable& drawable) override;

  std::vector<osg::Geode*> m_geodes;
};
