/*
 * Compares each visited node's state set with those collected so far, so a run costs up to nodes
 * times distinct sets.
 */
#include "SceneGraphEditing/StateSetVisitor.h"

#include <osg/Drawable>
#include <osg/Node>
#include <osg/StateSet>

void StateSetVisitor::apply(osg::Node& node) {
  osg::StateSet* stateSet = node.getStateSet();
  if (!stateSet) {
    traverse(node);
    return;
  }
  for (osg::StateSet* collected : m_stateSets) {
    // The same pointer is already shared, so the costlier content compare is skipped.
    if (collected == stateSet) return;
    if (stateSet->compare(*collected, true) == 0) {
      node.setStateSet(collected);
      return;
    }
  }
  m_stateSets.push_back(stateSet);
  traverse(node);
}

void StateSetVisitor::apply(osg::Drawable&) {}
