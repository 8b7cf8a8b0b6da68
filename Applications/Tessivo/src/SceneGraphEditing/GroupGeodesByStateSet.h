#pragma once
// Regroups the geodes below a group by the state set they are drawn with. Equal state sets are
// first shared (StateSetVisitor); then the group gets one new child group per distinct state set,
// carrying that set and holding the geodes drawn with it (the geode's own set, else that of its
// nearest ancestor along the first parents), and the group's former children are removed. A
// geode drawn with no collected set (below a node that was not descended into, or drawn with a
// set from above the group, or with none) is kept in a new group without a state set of its own,
// after the others, so that no geometry is lost. Geodes keep their old parents as well. Nothing
// changes when no state set is met below the group. No numbered messages.
namespace osg {
class Group;
}

void GroupGeodesByStateSet(osg::Group* group);
