#include "SceneGraphEditing/GroupGeodesByStateSet.h"

#include <vector>

#include <osg/Geode>
#include <osg/Group>
#include <osg/StateSet>
#include <osg/ref_ptr>

#include "SceneGraphEditing/GeodeVisitor.h"
#include "SceneGraphEditing/StateSetVisitor.h"

namespace {

// The state set the geode is drawn with: its own, else the nearest one up the first parents.
osg::StateSet* drawnWith(osg::Node* node) {
  while (node) {
    if (osg::StateSet* stateSet = node->getStateSet()) return stateSet;
    node = node->getNumParents() > 0 ? node->getParent(0) : nullptr;
  }
  return nullptr;
}

// The index of the collected set that is, or equals, the given one; -1 for none.
int collectedIndex(const std::vector<osg::StateSet*>& collected, osg::StateSet* stateSet) {
  if (!stateSet) return -1;
  for (size_t i = 0; i < collected.size(); ++i)
    if (collected[i] == stateSet) return static_cast<int>(i);
  for (size_t i = 0; i < collected.size(); ++i)
    if (stateSet->compare(*collected[i], true) == 0) return static_cast<int>(i);
  return -1;
}

// A geode the subgraph shares is listed once per path to it; the new groups have no transforms,
// so each further copy would only draw it again in the same place.
void addOnce(osg::Group* group, osg::Geode* geode) {
  if (!group->containsNode(geode)) group->addChild(geode);
}

}  // namespace

void GroupGeodesByStateSet(osg::Group* group) {
  if (!group) return;
  StateSetVisitor stateSets;
  group->accept(stateSets);
  if (stateSets.m_stateSets.empty()) return;
  GeodeVisitor geodes;
  group->accept(geodes);

  const unsigned formerChildren = group->getNumChildren();
  std::vector<osg::Group*> byStateSet;
  for (osg::StateSet* stateSet : stateSets.m_stateSets) {
    osg::ref_ptr<osg::Group> newGroup = new osg::Group;
    newGroup->setStateSet(stateSet);
    group->insertChild(formerChildren, newGroup.get());
    byStateSet.push_back(newGroup.get());
  }
  osg::ref_ptr<osg::Group> ungrouped;
  for (osg::Geode* geode : geodes.m_geodes) {
    const int index = collectedIndex(stateSets.m_stateSets, drawnWith(geode));
    if (index >= 0) {
      addOnce(byStateSet[index], geode);
      continue;
    }
    if (!ungrouped) ungrouped = new osg::Group;
    addOnce(ungrouped.get(), geode);
  }
  if (ungrouped) group->addChild(ungrouped.get());
  group->removeChildren(0, formerChildren);
}
