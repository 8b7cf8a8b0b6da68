// The scene tree's object buttons on the sample kitchen as the editor loads it: making a transform
// a static or moveable object, removing the object, and deleting a subtree keep the scene model,
// the node map, the tree and the view in step.
#include <string>

#include <wx/bmpbuttn.h>
#include <wx/treectrl.h>
#include <osg/Switch>
#include <osgDB/ReadFile>

#include "EditorSession.h"
#include "Scene/MoveableObject.h"
#include "Scene/SceneModel.h"
#include "Scene/StaticObject.h"
#include "Shell/NodeData.h"
#include "Shell/NodeDataMap.h"
#include "Shell/SceneTreePanel.h"
#include "Simulation/Simulation.h"

namespace tessivotest {
namespace {

class KitchenObjects : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(editor.Start({"-s", "Data/SceneModels/Kitchen.xml"}));
    panel = editor.Frame()->m_sceneTreePanel;
  }
  SceneModel* scene() const { return editor.Frame()->GetSimulation()->GetSceneModel(); }
  // The scene model's static or moveable object of that name, or null.
  StaticObject* object(const std::string& name) const {
    for (unsigned i = 0; i < scene()->GetNumStaticObjects(); ++i)
      if (scene()->GetStaticObject(i)->GetName() == name) return scene()->GetStaticObject(i);
    for (unsigned i = 0; i < scene()->GetNumMoveableObjects(); ++i)
      if (scene()->GetMoveableObject(i)->GetName() == name) return scene()->GetMoveableObject(i);
    return nullptr;
  }
  NodeDataMap& map() const { return *panel->GetNodeMap(); }
  // The kitchen's transform of that name, selected in the tree.
  osg::Node* selectTransform(const std::string& name) {
    wxTreeCtrl* tree = panel->GetTree();
    const wxTreeItemId item = FindTreeItemByName(tree, tree->GetRootItem(), name);
    if (!item.IsOk()) return nullptr;
    tree->SelectItem(item);
    editor.Pump(1);
    return panel->GetSelectedNode();
  }
  void press(int id) {
    wxCommandEvent event(wxEVT_BUTTON, id);
    event.SetEventObject(panel);
    panel->GetEventHandler()->ProcessEvent(event);
    editor.Pump(2);
  }
  // The selected item's text and image.
  std::string selectedText() const {
    wxTreeCtrl* tree = panel->GetTree();
    return tree->GetItemText(tree->GetSelection()).utf8_string() + " #" +
           std::to_string(tree->GetItemImage(tree->GetSelection()));
  }
  bool enabled(int button) const { return panel->GetButton(button)->IsEnabled(); }

  EditorSession editor;
  SceneTreePanel* panel = nullptr;
};

TEST_F(KitchenObjects, MakeStaticMakeMoveableAndRemoveKeepSceneModelAndMapInStep) {
  const unsigned statics = scene()->GetNumStaticObjects();
  const unsigned moveables = scene()->GetNumMoveableObjects();
  const std::size_t mapped = map().Size();
  ASSERT_EQ(mapped, statics + moveables);

  // The table stops being an object of the scene model.
  osg::Node* table = selectTransform("table");
  ASSERT_NE(table, nullptr);
  StaticObject* oldTable = object("table");
  ASSERT_NE(oldTable, nullptr);
  EXPECT_EQ(map().GetNodeData(oldTable), table);
  press(SceneTreePanel::ID_REMOVE_OBJECT);
  EXPECT_EQ(object("table"), nullptr);
  EXPECT_EQ(scene()->GetNumStaticObjects(), statics - 1);
  EXPECT_EQ(map().GetCoreNode(table), nullptr);
  EXPECT_EQ(map().Size(), mapped - 1);

  // ... then a moveable one, mapped to the same node.
  ASSERT_EQ(selectTransform("table"), table);
  EXPECT_EQ(selectedText(), "MatrixTransform: table #8");
  EXPECT_TRUE(enabled(SceneTreePanel::ID_MAKE_STATIC));
  EXPECT_TRUE(enabled(SceneTreePanel::ID_MAKE_MOVEABLE));
  EXPECT_FALSE(enabled(SceneTreePanel::ID_REMOVE_OBJECT));
  press(SceneTreePanel::ID_MAKE_MOVEABLE);
  StaticObject* moving = object("m_table");
  ASSERT_NE(dynamic_cast<MoveableObject*>(moving), nullptr);
  EXPECT_EQ(scene()->GetNumMoveableObjects(), moveables + 1);
  EXPECT_EQ(map().GetCoreNode(table), moving);
  EXPECT_EQ(map().Size(), mapped);
  EXPECT_EQ(selectedText(), "Moveable Object: m_table #22");

  // The door, moveable, becomes static: one object for the node, the moveable one gone.
  osg::Node* door = selectTransform("door");
  ASSERT_NE(door, nullptr);
  press(SceneTreePanel::ID_MAKE_STATIC);
  EXPECT_EQ(object("door"), nullptr);
  StaticObject* still = object("s_door");
  ASSERT_NE(still, nullptr);
  EXPECT_EQ(map().GetCoreNode(door), still);
  EXPECT_EQ(scene()->GetNumMoveableObjects(), moveables);
  EXPECT_EQ(scene()->GetNumStaticObjects(), statics);
  EXPECT_EQ(map().Size(), mapped);
  EXPECT_EQ(selectedText(), "Static Object: s_door #21");
  // Selected again, the door cannot be made static twice.
  panel->SelectNode(table);
  panel->SelectNode(door);
  EXPECT_FALSE(enabled(SceneTreePanel::ID_MAKE_STATIC));
  EXPECT_TRUE(enabled(SceneTreePanel::ID_MAKE_MOVEABLE));
  EXPECT_TRUE(enabled(SceneTreePanel::ID_REMOVE_OBJECT));
  EXPECT_TRUE(editor.Asker().Messages().empty());
}

// Deleting a transform item forgets the mappings of its whole subtree, and its objects leave the
// scene model; deleting a top-level item keeps the view, the tree and the scene model together.
TEST_F(KitchenObjects, DeleteForgetsEveryMappingOfTheSubtree) {
  const std::size_t mapped = map().Size();
  osg::Node* drawer = selectTransform("drawer");
  ASSERT_NE(drawer, nullptr);
  press(SceneTreePanel::ID_DELETE);
  EXPECT_EQ(map().GetCoreNode(drawer), nullptr);
  EXPECT_EQ(map().Size(), mapped - 1);
  EXPECT_EQ(object("drawer"), nullptr);
  EXPECT_FALSE(
      FindTreeItemByName(panel->GetTree(), panel->GetTree()->GetRootItem(), "drawer").IsOk());

  // A top-level item: the scene switch has none, its objects view is listed under the root item.
  osg::ref_ptr<osg::Switch> sceneSwitch = editor.View()->GetSceneSwitch();
  ASSERT_GT(sceneSwitch->getNumChildren(), 0u);
  wxTreeCtrl* tree = panel->GetTree();
  wxTreeItemIdValue cookie;
  const wxTreeItemId top = tree->GetFirstChild(tree->GetRootItem(), cookie);
  ASSERT_TRUE(top.IsOk());
  auto* topData = dynamic_cast<NodeData*>(tree->GetItemData(top));
  ASSERT_NE(topData, nullptr);
  EXPECT_EQ(topData->m_node, sceneSwitch->getChild(0));
  tree->SelectItem(top);
  editor.Pump(1);
  press(SceneTreePanel::ID_DELETE);
  EXPECT_EQ(map().Size(), 0u);
  EXPECT_EQ(scene()->GetNumStaticObjects() + scene()->GetNumMoveableObjects(), 0u);
  EXPECT_EQ(panel->GetSceneRoot(), editor.View()->GetSceneRoot());
  EXPECT_NE(editor.View()->GetSceneSwitch(), sceneSwitch.get());
  EXPECT_EQ(editor.View()->GetSceneSwitch()->getNumChildren(), 0u);
  // The tree shows the view's new, empty root, and nothing of the old scene.
  EXPECT_EQ(dynamic_cast<NodeData*>(tree->GetItemData(tree->GetRootItem()))->m_node,
            editor.View()->GetSceneRoot());
  EXPECT_EQ(tree->GetChildrenCount(tree->GetRootItem(), false), 0u);
  editor.Pump(5);
}

// Save writes the selected node through the view; a file that cannot be written is told.
TEST_F(KitchenObjects, SaveWritesTheSelectedNode) {
  osg::Node* table = selectTransform("table");
  ASSERT_NE(table, nullptr);
  editor.Asker().AnswerFiles({editor.Dir().File("table.osg"), editor.Dir().File("no/table.osg")});
  press(SceneTreePanel::ID_SAVE);
  osg::ref_ptr<osg::Node> read = osgDB::readNodeFile(editor.Dir().File("table.osg"));
  ASSERT_NE(read, nullptr);
  EXPECT_EQ(read->getName(), "table");
  EXPECT_TRUE(editor.Asker().Messages().empty());
  press(SceneTreePanel::ID_SAVE);
  ASSERT_EQ(editor.Asker().Messages().size(), 1u);
  EXPECT_EQ(editor.Asker().Messages()[0], "Message: Unable to save file.");
}

}  // namespace
}  // namespace tessivotest
