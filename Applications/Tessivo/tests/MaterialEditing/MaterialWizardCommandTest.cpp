// The scene tree's material-wizard command in the running editor, on a small model made here: a
// finished run rebuilds the tree and selects the item again; a run cancelled after the start page
// keeps the new state set and rebuilds the tree too, so that no item is left showing the state
// set it replaced; a run cancelled on the start page changes nothing.
#include <set>

#include <wx/button.h>
#include <wx/treectrl.h>
#include <osg/Geode>
#include <osg/Material>
#include <osg/MatrixTransform>
#include <osg/ShapeDrawable>
#include <osgDB/WriteFile>

#include "EditorSession.h"
#include "ModalSteps.h"
#include "Shell/NodeData.h"
#include "Shell/SceneTreePanel.h"

namespace tessivotest {
namespace {

// A transform "box" over a geode "boxGeode" whose state set "old" holds a material.
std::string WriteBoxModel(const std::string& path) {
  osg::ref_ptr<osg::Group> root = new osg::Group;
  root->setName("boxModel");
  osg::ref_ptr<osg::MatrixTransform> box = new osg::MatrixTransform;
  box->setName("box");
  osg::ref_ptr<osg::Geode> geode = new osg::Geode;
  geode->setName("boxGeode");
  geode->addDrawable(new osg::ShapeDrawable(new osg::Box(osg::Vec3(), 1.0f)));
  geode->getOrCreateStateSet()->setName("old");
  geode->getStateSet()->setAttributeAndModes(new osg::Material);
  box->addChild(geode.get());
  root->addChild(box.get());
  EXPECT_TRUE(osgDB::writeNodeFile(*root, path));
  return path;
}

osg::Geode* FindGeode(osg::Node* node, const std::string& name) {
  if (!node) return nullptr;
  if (osg::Geode* geode = node->asGeode()) return geode->getName() == name ? geode : nullptr;
  if (osg::Group* group = node->asGroup())
    for (unsigned i = 0; i < group->getNumChildren(); ++i)
      if (osg::Geode* found = FindGeode(group->getChild(i), name)) return found;
  return nullptr;
}

// Every state set that an item of the tree shows or names as its owner.
void CollectStateSets(wxTreeCtrl* tree, const wxTreeItemId& item, std::set<const void*>& out) {
  if (auto* data = dynamic_cast<NodeData*>(tree->GetItemData(item))) {
    out.insert(data->m_stateSet);
    out.insert(data->m_ownerStateSet);
  }
  wxTreeItemIdValue cookie;
  for (wxTreeItemId c = tree->GetFirstChild(item, cookie); c.IsOk();
       c = tree->GetNextChild(item, cookie))
    CollectStateSets(tree, c, out);
}

class MaterialWizardCommandTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_editor.Start({}));
    m_editor.Frame()->Import3DModel(
        wxString::FromUTF8(WriteBoxModel(m_editor.Dir().File("box.osg"))));
    m_editor.Pump(5);
    m_tree = m_editor.Frame()->m_sceneTreePanel;
    m_geode = FindGeode(m_editor.View()->GetSceneRoot(), "boxGeode");
    ASSERT_NE(m_geode, nullptr);
    m_old = m_geode->getStateSet();
    m_tree->SelectNode(m_geode);
    ASSERT_NE(m_tree->GetSelectedNodeData(), nullptr);
    ASSERT_EQ(m_tree->GetSelectedNodeData()->m_node, m_geode);
  }

  void RunWizard(std::deque<ModalStep> steps) {
    ScriptModal(std::move(steps));
    wxCommandEvent event;
    m_tree->OnMaterialWizard(event);
    m_editor.Pump(3);
  }
  std::set<const void*> TreeStateSets() const {
    std::set<const void*> sets;
    CollectStateSets(m_tree->GetTree(), m_tree->GetTree()->GetRootItem(), sets);
    return sets;
  }

  EditorSession m_editor;
  SceneTreePanel* m_tree = nullptr;
  osg::Geode* m_geode = nullptr;
  const void* m_old = nullptr;
};

TEST_F(MaterialWizardCommandTest, CancelAfterTheStartPageKeepsTheNewStateSetAndRebuildsTheTree) {
  ASSERT_EQ(TreeStateSets().count(m_old), 1u);
  bool backEnabled = true;
  RunWizard({ChooseKind(1), Press(wxID_FORWARD),
             [&backEnabled](wxDialog& wizard) {
               backEnabled = wizard.FindWindow(wxID_BACKWARD)->IsEnabled();
             },
             Press(wxID_CANCEL)});
  EXPECT_FALSE(backEnabled);
  osg::StateSet* now = m_geode->getStateSet();
  ASSERT_NE(now, nullptr);
  EXPECT_NE(static_cast<const void*>(now), m_old);
  EXPECT_NE(now->getAttribute(osg::StateAttribute::MATERIAL), nullptr);
  const std::set<const void*> shown = TreeStateSets();
  EXPECT_EQ(shown.count(m_old), 0u);
  EXPECT_EQ(shown.count(now), 1u);
}

TEST_F(MaterialWizardCommandTest, FinishRebuildsTheTreeAndSelectsTheItemAgain) {
  RunWizard({ChooseKind(0), Press(wxID_FORWARD), Press(wxID_FORWARD)});
  osg::StateSet* now = m_geode->getStateSet();
  ASSERT_NE(static_cast<const void*>(now), m_old);
  EXPECT_NE(now->getTextureAttribute(0, osg::StateAttribute::TEXTURE), nullptr);
  EXPECT_EQ(TreeStateSets().count(now), 1u);
  ASSERT_NE(m_tree->GetSelectedNodeData(), nullptr);
  EXPECT_EQ(m_tree->GetSelectedNodeData()->m_node, m_geode);
}

TEST_F(MaterialWizardCommandTest, CancelOnTheStartPageChangesNothing) {
  const wxTreeItemId selected = m_tree->GetTree()->GetSelection();
  RunWizard({ChooseKind(5), Press(wxID_CANCEL)});
  EXPECT_EQ(static_cast<const void*>(m_geode->getStateSet()), m_old);
  // The tree was not rebuilt: the same item is still selected.
  EXPECT_TRUE(m_tree->GetTree()->GetSelection() == selected);
}

}  // namespace
}  // namespace tessivotest
