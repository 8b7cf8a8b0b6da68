// The tree items' records, the search by name and the map between scene objects and nodes.
#include <memory>
#include <string>
#include <vector>

#include <ode/ode.h>
#include <wx/treectrl.h>
#include <osg/Geode>
#include <osg/Group>
#include <osg/MatrixTransform>

#include "../SceneGraphEditing/PanelHost.h"
#include "Body/DataPredefined.h"
#include "Scene/StaticObject.h"
#include "Shell/NodeData.h"
#include "Shell/NodeDataMap.h"

namespace tessivotest {
namespace {

// The node comes in as a fresh raw pointer, and the returned ref_ptr takes the reference that
// keeps it alive; the caller has to hold on to it.
osg::ref_ptr<osg::Node> named(osg::Node* node, const std::string& name) {
  node->setName(name);
  return node;
}

// The caller owns the result; the tests here put it in a unique_ptr at once.
DataPredefined* pose(const std::string& name) {
  DataPredefined* p = new DataPredefined;
  p->SetName(name);
  return p;
}

TEST(NodeDataName, LastFilledNamedSlotWinsAndOnlyMatrixTransformsGiveNodeNames) {
  // ODE has to be initialised before its other calls, so this stands ahead of the StaticObject.
  dInitODE2(0);
  osg::ref_ptr<osg::Node> transform = named(new osg::MatrixTransform, "mt");
  osg::ref_ptr<osg::Node> group = named(new osg::Group, "grp");
  StaticObject object("table");
  std::unique_ptr<DataPredefined> sit(pose("sit"));
  struct Case {
    const char* what;
    NodeData data;
    const char* name;
  };
  std::vector<Case> cases(5);
  // The group is named "grp", yet its record gives an empty name, because a node counts only when
  // it is a matrix transform.
  cases[0] = {"group node", {}, ""};
  cases[0].data.m_node = group.get();
  cases[1] = {"matrix transform", {}, "mt"};
  cases[1].data.m_node = transform.get();
  // Two slots are filled here and the later one decides: the transform alone would give "mt", the
  // static object turns it into "table". In the next case the pose beats the object in the same
  // way.
  cases[2] = {"transform with static object", {}, "table"};
  cases[2].data.m_node = transform.get();
  cases[2].data.m_staticObject = &object;
  cases[3] = {"object and pose", {}, "sit"};
  cases[3].data.m_staticObject = &object;
  cases[3].data.m_pose = sit.get();
  cases[4] = {"geode without name slot", {}, ""};
  cases[4].data.m_drawable = nullptr;
  for (const Case& c : cases) {
    EXPECT_EQ(c.data.GetItemName(), c.name) << c.what;
    // The object and the pose are owned by this test and shared by several records and their
    // copies, so a record must not delete what it points to.
    const NodeData copy(c.data);
    EXPECT_EQ(copy.m_node, c.data.m_node) << c.what;
    EXPECT_EQ(copy.m_staticObject, c.data.m_staticObject) << c.what;
    EXPECT_EQ(copy.GetItemName(), c.name) << c.what;
  }
}

TEST(FindTreeItemByName, DepthFirstPreOrderByNamedSlotsOnly) {
  PanelHost host;
  // A tree control needs a living parent window, so nothing below can run without the host.
  ASSERT_TRUE(host.Started());
  dInitODE2(0);
  wxTreeCtrl* tree = new wxTreeCtrl(host.Frame(), wxID_ANY);
  osg::ref_ptr<osg::Node> cupGroup = named(new osg::Group, "cup");
  osg::ref_ptr<osg::Node> cupTransform = named(new osg::MatrixTransform, "cup");
  osg::ref_ptr<osg::Node> shelf = named(new osg::MatrixTransform, "shelf");
  StaticObject object("board");
  auto record = [](osg::Node* node, StaticObject* fixed = nullptr) {
    // The tree control takes ownership of the data given to an item and deletes it with the item,
    // so the record is never freed here.
    NodeData* data = new NodeData;
    data->m_node = node;
    data->m_staticObject = fixed;
    return data;
  };
  // The root's own record also answers to "cup", so a search that tested its start item would
  // return the root instead of the nested item.
  const wxTreeItemId root = tree->AddRoot("root", -1, -1, record(cupTransform.get()));
  const wxTreeItemId first = tree->AppendItem(root, "a", -1, -1, record(cupGroup.get()));
  const wxTreeItemId nested = tree->AppendItem(first, "b", -1, -1, record(cupTransform.get()));
  const wxTreeItemId later = tree->AppendItem(root, "c", -1, -1, record(cupTransform.get()));
  const wxTreeItemId board = tree->AppendItem(root, "d", -1, -1, record(shelf.get(), &object));
  tree->AppendItem(root, "e");  // an item without record

  // The group named "cup" is passed over; the nested transform comes before the later sibling.
  EXPECT_EQ(FindTreeItemByName(tree, root, "cup"), nested);
  EXPECT_EQ(FindTreeItemByName(tree, first, "cup"), nested);
  EXPECT_EQ(FindTreeItemByName(tree, board, "board"), wxTreeItemId());  // itself is not tested
  EXPECT_EQ(FindTreeItemByName(tree, root, "board"), board);
  // The record of "d" holds the transform "shelf" and the object "board"; the object's name wins,
  // so "shelf" cannot be found.
  EXPECT_FALSE(FindTreeItemByName(tree, root, "shelf").IsOk());
  EXPECT_FALSE(FindTreeItemByName(tree, root, "Cup").IsOk());
  // An empty name matches nothing, although the record of "a" has an empty item name.
  EXPECT_FALSE(FindTreeItemByName(tree, root, "").IsOk());
  (void)later;
}

TEST(NodeDataMap, PairsStayInStepAndDuplicatesAreRefused) {
  std::unique_ptr<DataPredefined> a(pose("a")), b(pose("b"));
  osg::ref_ptr<osg::Node> n1 = new osg::Group, n2 = new osg::Group;
  NodeDataMap map;
  map.AddMapping(a.get(), n1.get());
  map.AddMapping(b.get(), n1.get());  // the node is taken
  map.AddMapping(a.get(), n2.get());  // the object is taken
  // A refused pair must leave no half entry: the first pair still answers from both sides, while b
  // and n2 stay unknown.
  EXPECT_EQ(map.Size(), 1u);
  EXPECT_EQ(map.GetNodeData(a.get()), n1.get());
  EXPECT_EQ(map.GetCoreNode(n1.get()), a.get());
  EXPECT_EQ(map.GetNodeData(b.get()), nullptr);
  EXPECT_EQ(map.GetCoreNode(n2.get()), nullptr);

  // Removing an object that has no pair returns false and leaves the pair of a and n1 in place.
  EXPECT_FALSE(map.RemoveMapping(b.get()));
  EXPECT_TRUE(map.RemoveMapping(a.get()));
  EXPECT_EQ(map.GetCoreNode(n1.get()), nullptr);
  map.AddMapping(b.get(), n1.get());  // the freed node maps again
  EXPECT_EQ(map.GetCoreNode(n1.get()), b.get());
  map.Clear();
  EXPECT_EQ(map.Size(), 0u);
  EXPECT_EQ(map.GetNodeData(b.get()), nullptr);
}

// The map owns neither side, so a copy holds the same pairs and changes apart from its source.
TEST(NodeDataMap, CopiesHoldTheSamePairsAndChangeApart) {
  std::unique_ptr<DataPredefined> a(pose("a")), b(pose("b"));
  osg::ref_ptr<osg::Node> n1 = new osg::Group, n2 = new osg::Group;
  NodeDataMap map;
  map.AddMapping(a.get(), n1.get());
  NodeDataMap copy(map);
  EXPECT_EQ(copy.GetCoreNode(n1.get()), a.get());
  EXPECT_TRUE(copy.RemoveMapping(a.get()));
  copy.AddMapping(b.get(), n2.get());
  EXPECT_EQ(map.GetNodeData(a.get()), n1.get());
  EXPECT_EQ(map.GetCoreNode(n2.get()), nullptr);
  // Assignment replaces the pairs instead of merging them, so a's pair is gone afterwards and only
  // b with n2 remains.
  map = copy;
  EXPECT_EQ(map.GetNodeData(a.get()), nullptr);
  EXPECT_EQ(map.GetCoreNode(n2.get()), b.get());
}

TEST(NodeDataMap, RemovingASubgraphForgetsEveryMappedNodeInIt) {
  std::unique_ptr<DataPredefined> top(pose("top")), deep(pose("deep")), other(pose("other"));
  osg::ref_ptr<osg::Group> root = new osg::Group;
  osg::ref_ptr<osg::Group> subtree = new osg::MatrixTransform;
  osg::ref_ptr<osg::Group> inner = new osg::MatrixTransform;
  osg::ref_ptr<osg::Group> outside = new osg::MatrixTransform;
  root->addChild(subtree);
  root->addChild(outside);
  // This plain group has no mapping and lies between the two mapped nodes, so the removal has to
  // walk on through unmapped nodes to reach inner.
  subtree->addChild(new osg::Group);
  subtree->getChild(0)->asGroup()->addChild(inner);
  NodeDataMap map;
  map.AddMapping(top.get(), subtree.get());
  map.AddMapping(deep.get(), inner.get());
  map.AddMapping(other.get(), outside.get());
  // The count covers removed pairs, not visited nodes: subtree and inner make 2, the group between
  // them adds nothing, and the sibling outside keeps its pair.
  EXPECT_EQ(map.RemoveSubgraphMappings(subtree.get()), 2u);
  EXPECT_EQ(map.GetNodeData(top.get()), nullptr);
  EXPECT_EQ(map.GetNodeData(deep.get()), nullptr);
  EXPECT_EQ(map.GetNodeData(other.get()), outside.get());
  // A null node is accepted and removes nothing.
  EXPECT_EQ(map.RemoveSubgraphMappings(nullptr), 0u);
}

}  // namespace
}  // namespace tessivotest
