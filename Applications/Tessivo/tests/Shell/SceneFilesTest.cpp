// Scene files through the editor: the loaded scene's tree, saving and reloading a scene,
// exports.
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <wx/treectrl.h>
#include <osg/Switch>
#include <osgDB/Archive>

#include "EditorSession.h"
#include "Scene/SceneModel.h"
#include "Shell/NodeData.h"
#include "Shell/ObjectDragger.h"
#include "Shell/SceneTreePanel.h"
#include "Simulation/Simulation.h"

namespace tessivotest {
namespace {

// The tree's texts and images, pre-order.
void dumpTree(wxTreeCtrl* tree, const wxTreeItemId& item, std::vector<std::string>& out) {
  out.push_back(tree->GetItemText(item).utf8_string() + " #" +
                std::to_string(tree->GetItemImage(item)));
  wxTreeItemIdValue cookie;
  for (wxTreeItemId c = tree->GetFirstChild(item, cookie); c.IsOk();
       c = tree->GetNextChild(item, cookie))
    dumpTree(tree, c, out);
}

std::vector<std::string> treeOf(EditorSession& editor) {
  std::vector<std::string> out;
  wxTreeCtrl* tree = editor.Frame()->m_sceneTreePanel->GetTree();
  if (tree->GetRootItem().IsOk()) dumpTree(tree, tree->GetRootItem(), out);
  return out;
}

// A saved model file without its "color" lines: those show the live contact state of each box.
std::string withoutColours(const std::string& text) {
  std::istringstream in(text);
  std::string out, line;
  while (std::getline(in, line))
    if (line.find("color ") == std::string::npos) out += line + "\n";
  return out;
}

bool contains(const std::vector<std::string>& lines, const std::string& line) {
  for (const std::string& l : lines)
    if (l == line) return true;
  return false;
}

TEST(SceneFiles, SavedSceneInAFolderWithBlankAndQuoteReloadsToTheSameTreeAndBytes) {
  EditorSession editor;
  ASSERT_TRUE(
      editor.Start({"-s", "Data/SceneModels/Kitchen.xml", "-t", "Data/Scenarios/OpenDoor.usi"}));
  const std::vector<std::string> loaded = treeOf(editor);
  // The kitchen's objects: static under their icon, the door moveable.
  EXPECT_TRUE(contains(loaded, "MatrixTransform: table #21")) << ::testing::PrintToString(loaded);
  EXPECT_TRUE(contains(loaded, "MatrixTransform: door #22")) << ::testing::PrintToString(loaded);

  const std::string folder = editor.Dir().File("my \"odd\" scenes");
  std::filesystem::create_directories(folder);
  editor.Asker().AnswerFiles({folder + "/kitchen.xml"});
  editor.Command(wxSceneFrame::ID_SAVE_SCENE);
  ASSERT_TRUE(std::filesystem::exists(folder + "/Scenes/kitchen.osg"));
  ASSERT_TRUE(std::filesystem::exists(folder + "/kitchen.xml"));
  EXPECT_EQ(editor.Frame()->GetSimulation()->GetSceneModel()->GetName(), "kitchen");
  EXPECT_FALSE(std::filesystem::exists(editor.Dir().File("my")));

  editor.Frame()->LoadScene(wxString::FromUTF8(folder + "/kitchen.xml"));
  EXPECT_TRUE(editor.Asker().Messages().empty()) << editor.Asker().Messages().front();
  EXPECT_EQ(treeOf(editor), loaded);
  // A name without a dot is its own base name.
  ASSERT_TRUE(editor.View()->SaveScene(wxString::FromUTF8(editor.Dir().File("again"))));
  const std::string first = withoutColours(vantor::test::ReadFile(folder + "/Scenes/kitchen.osg"));
  EXPECT_GT(first.size(), 1000u);
  EXPECT_TRUE(withoutColours(vantor::test::ReadFile(editor.Dir().File("Scenes/again.osg"))) ==
              first);
  EXPECT_TRUE(std::filesystem::exists(editor.Dir().File("again")));
}

TEST(SceneFiles, SceneFileIsNotWrittenWhenItsModelFileCannotBe) {
  EditorSession editor;
  ASSERT_TRUE(editor.Start({"-s", "Data/SceneModels/Kitchen.xml"}));
  const std::string folder = editor.Dir().File("blocked");
  std::filesystem::create_directories(folder);
  // "Scenes" is a file here, so no model file can be written below it.
  { std::ofstream(folder + "/Scenes") << "x"; }
  EXPECT_FALSE(editor.View()->SaveScene(wxString::FromUTF8(folder + "/kitchen.xml")));
  EXPECT_FALSE(std::filesystem::exists(folder + "/kitchen.xml"));
}

TEST(SceneFiles, ExportsWriteTheObjectsViewAndArchivesHoldTheNode) {
  EditorSession editor;
  ASSERT_TRUE(editor.Start({}));
  // Nothing to export before a scene exists.
  EXPECT_FALSE(editor.View()->ExportScene(wxString::FromUTF8(editor.Dir().File("none.osg"))));
  EXPECT_FALSE(std::filesystem::exists(editor.Dir().File("none.osg")));
  editor.Frame()->LoadScene("Data/SceneModels/Kitchen.xml");
  editor.Asker().AnswerFiles({editor.Dir().File("scene.OSGA")});
  editor.Command(wxSceneFrame::ID_EXPORT_3D_OBJECTS);
  osg::ref_ptr<osgDB::Archive> archive =
      osgDB::openArchive(editor.Dir().File("scene.OSGA"), osgDB::ReaderWriter::READ);
  ASSERT_TRUE(archive.valid());
  osgDB::Archive::FileNameList names;
  archive->getFileNames(names);
  EXPECT_EQ(names, osgDB::Archive::FileNameList{"scene.ive"});
  EXPECT_TRUE(archive->readNode("scene.ive").validNode());
  EXPECT_TRUE(editor.View()->ExportScene(wxString::FromUTF8(editor.Dir().File("scene.osg"))));
  EXPECT_TRUE(std::filesystem::exists(editor.Dir().File("scene.osg")));
}

// Saving a scenario while the translate dragger holds an object puts the object back under its
// parent first, so neither the dragger nor the selection is in the scene.
TEST(SceneFiles, SavingAScenarioPutsTheDraggedObjectBack) {
  EditorSession editor;
  ASSERT_TRUE(
      editor.Start({"-s", "Data/SceneModels/Kitchen.xml", "-sc", "Data/Scenarios/OpenDoor.xml"}));
  wxTreeCtrl* tree = editor.Frame()->m_sceneTreePanel->GetTree();
  const wxTreeItemId table = FindTreeItemByName(tree, tree->GetRootItem(), "table");
  ASSERT_TRUE(table.IsOk());
  osg::Node* node = static_cast<NodeData*>(tree->GetItemData(table))->m_node;
  osg::ref_ptr<osg::Group> parent = node->getParent(0);
  editor.Command(wxSceneFrame::ID_TRANSLATE_OBJECTS);
  tree->SelectItem(table);
  editor.Pump(2);
  ObjectDragger& dragger = editor.View()->GetObjectDragger();
  ASSERT_EQ(dragger.GetNode(), node);
  EXPECT_NE(node->getParent(0), parent.get());

  editor.Asker().AnswerFiles({editor.Dir().File("saved.xml")});
  editor.Command(wxSceneFrame::ID_SAVE_SCENARIO);
  EXPECT_EQ(dragger.GetNode(), nullptr);
  ASSERT_EQ(node->getNumParents(), 1u);
  EXPECT_EQ(node->getParent(0), parent.get());
  EXPECT_NE(vantor::test::ReadFile(editor.Dir().File("saved.xml")).find("<scenario taskModelUsi="),
            std::string::npos);
}

}  // namespace
}  // namespace tessivotest
