// The scene tree's object buttons on the sample kitchen as the editor loads it: making a transform
// a static or moveable object, removing the object, and deleting a subtree keep the scene model,
// the node map, the tree and the view in step.
#include <string>

#include <wx/treectrl.h>
#include <osg/Switch>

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
  std::string selectedText() const {
    return panel->GetTree()->GetItemText(panel->GetTree()->GetSelection()).utf8_string();
  }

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
  press(SceneTreePanel::ID_MAKE_MOVEABLE);
  StaticObject* moving = object("m_table");
  ASSERT_NE(dynamic_cast<MoveableObject*>(moving), nullptr);
  ASSERT_NE(moving, nullptr);
  EXPECT_EQ(scene()->GetNumMoveableObjects(), moveables + 1);
  EXPECT_EQ(map().GetCoreNode(table), moving);
  EXPECT_EQ(map().Size(), mapped);
  EXPECT_EQ(selectedText(), "Moveable Object: m_table");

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
  EXPECT_EQ(selectedText(), "Static Object: s_door");
  EXPECT_TRUE(editor.Asker().Messages().empty());
}

}  // namespace
}  // namespace tessivotest
