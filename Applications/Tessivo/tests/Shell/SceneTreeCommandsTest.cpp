// The scene tree's editing buttons on a small scene graph: copy and paste with their copy depths
// and texture units, delete and cut by what the item shows, saving by what the item shows, and the
// right-click menu.
#include <functional>

#include <ode/ode.h>
#include <wx/bmpbuttn.h>
#include <wx/checklst.h>
#include <wx/treectrl.h>
#include <osg/BlendFunc>
#include <osg/Geode>
#include <osg/Geometry>
#include <osg/Material>
#include <osg/MatrixTransform>
#include <osg/Texture2D>

#include <osg/Image>
#include <osgDB/ReadFile>

#include <wx/radiobox.h>

#include "../SceneGraphEditing/ModalScript.h"
#include "../SceneGraphEditing/PanelHost.h"
#include "Scene/StaticObject.h"
#include "SceneGraphEditing/AddGroupDlg.h"
#include "SceneGraphEditing/AddItemDlg.h"
#include "SceneGraphEditing/OptimizerDlg.h"
#include "Shell/NodeData.h"
#include "Shell/NodeDataMap.h"
#include "Shell/SceneTreeCommands.h"
#include "Shell/SceneTreeMenu.h"
#include "Shell/SceneTreePanel.h"
#include "TestSupport.h"

namespace tessivotest {
namespace {

using Match = std::function<bool(const NodeData&)>;

// Once a modal dialog of the kind is up: lets `answer` choose in it, then ends it with `end`
// (wxID_OK through its OK button).
template <class Dialog>
void AnswerDialog(std::function<void(Dialog*)> answer, int end = wxID_OK) {
  wxTheApp->CallAfter([answer, end] {
    for (wxWindow* window : wxTopLevelWindows) {
      auto* dialog = dynamic_cast<Dialog*>(window);
      if (!dialog || !dialog->IsModal()) continue;
      answer(dialog);
      if (end == wxID_OK)
        Send(dialog->FindWindow(wxID_OK), wxEVT_BUTTON);
      else
        dialog->EndModal(end);
      return;
    }
    ADD_FAILURE() << "no dialog";
  });
}

wxTreeItemId find(wxTreeCtrl* tree, const wxTreeItemId& item, const Match& match) {
  if (auto* data = dynamic_cast<NodeData*>(tree->GetItemData(item)))
    if (match(*data)) return item;
  wxTreeItemIdValue cookie;
  for (wxTreeItemId c = tree->GetFirstChild(item, cookie); c.IsOk();
       c = tree->GetNextChild(item, cookie)) {
    const wxTreeItemId found = find(tree, c, match);
    if (found.IsOk()) return found;
  }
  return wxTreeItemId();
}

// A root group over transforms "a" and "b"; "a" holds a geode whose geometry's state set has a
// material, a blend function and a texture at unit 0.
class TreeCommands : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(host.Started());
    root->setName("root");
    a->setName("a");
    b->setName("b");
    root->addChild(a.get());
    root->addChild(b.get());
    a->addChild(geode.get());
    geode->addDrawable(geometry.get());
    osg::StateSet* look = geometry->getOrCreateStateSet();
    look->setAttributeAndModes(material.get(), osg::StateAttribute::OFF);
    look->setAttribute(new osg::BlendFunc);
    look->setTextureAttribute(0, texture.get());
    panel = new SceneTreePanel(host.Frame());
    commands.reset(new SceneTreeCommands(panel));
    panel->SetSceneRoot(root.get());
  }
  void TearDown() override { commands.reset(); }
  void select(const Match& match) {
    const wxTreeItemId item = find(panel->GetTree(), panel->GetTree()->GetRootItem(), match);
    ASSERT_TRUE(item.IsOk());
    panel->GetTree()->SelectItem(item);
  }
  void selectNode(osg::Node* node) {
    select([node](const NodeData& d) { return d.m_node == node; });
  }
  void press(int id) {
    wxCommandEvent event(wxEVT_BUTTON, id);
    event.SetEventObject(panel);
    panel->GetEventHandler()->ProcessEvent(event);
  }

  PanelHost host;
  osg::ref_ptr<osg::Group> root = new osg::Group;
  osg::ref_ptr<osg::MatrixTransform> a = new osg::MatrixTransform;
  osg::ref_ptr<osg::MatrixTransform> b = new osg::MatrixTransform;
  osg::ref_ptr<osg::Geode> geode = new osg::Geode;
  osg::ref_ptr<osg::Geometry> geometry = new osg::Geometry;
  osg::ref_ptr<osg::Material> material = new osg::Material;
  osg::ref_ptr<osg::Texture2D> texture = new osg::Texture2D;
  SceneTreePanel* panel = nullptr;
  std::unique_ptr<SceneTreeCommands> commands;
};

TEST_F(TreeCommands, PastedGroupHasNewNodesButSharesDrawablesAndStateSets) {
  selectNode(a.get());
  press(SceneTreePanel::ID_COPY);
  EXPECT_EQ(commands->GetClipboard().m_node, a.get());
  selectNode(b.get());
  press(SceneTreePanel::ID_PASTE);
  ASSERT_EQ(b->getNumChildren(), 1u);
  auto* clone = dynamic_cast<osg::MatrixTransform*>(b->getChild(0));
  ASSERT_NE(clone, nullptr);
  EXPECT_NE(clone, a.get());
  osg::Geode* clonedGeode = clone->getChild(0)->asGeode();
  EXPECT_NE(clonedGeode, geode.get());
  EXPECT_EQ(clonedGeode->getDrawable(0), geometry.get());
  EXPECT_EQ(panel->GetSelectedNode(), clone);
}

// The Paste button follows the clipboard at every selection: off until something was copied or
// cut, then on for the items selected afterwards.
TEST_F(TreeCommands, PasteButtonIsOnExactlyWhileTheClipboardHoldsSomething) {
  wxBitmapButton* paste = panel->GetButton(SceneTreePanel::ID_PASTE);
  selectNode(a.get());
  EXPECT_FALSE(paste->IsEnabled());
  press(SceneTreePanel::ID_COPY);
  selectNode(b.get());
  EXPECT_TRUE(paste->IsEnabled());
  selectNode(geode.get());
  EXPECT_TRUE(paste->IsEnabled());
}

TEST_F(TreeCommands, PastedAttributesGoByKind) {
  osg::StateSet* look = geometry->getStateSet();
  osg::ref_ptr<osg::StateSet> target = new osg::StateSet;
  target->setTextureAttribute(0, new osg::Texture2D);
  b->setStateSet(target.get());
  panel->RebuildTree();
  const struct {
    osg::StateAttribute* copied;
    bool material;
    unsigned textureUnits;
  } cases[] = {{material.get(), true, 1},
               {texture.get(), true, 2},
               {look->getAttribute(osg::StateAttribute::BLENDFUNC), true, 2}};
  for (const auto& c : cases) {
    osg::StateAttribute* copied = c.copied;
    select([copied](const NodeData& d) { return d.m_stateAttribute == copied; });
    press(SceneTreePanel::ID_COPY);
    select([&](const NodeData& d) { return d.m_stateSet == target.get() && !d.m_node; });
    press(SceneTreePanel::ID_PASTE);
    EXPECT_EQ(target->getAttribute(osg::StateAttribute::MATERIAL) != nullptr, c.material);
    EXPECT_EQ(target->getTextureAttributeList().size(), c.textureUnits);
  }
  // The material is a deep copy; the texture went to the first free unit.
  EXPECT_NE(target->getAttribute(osg::StateAttribute::MATERIAL), material.get());
  EXPECT_NE(target->getTextureAttribute(1, osg::StateAttribute::TEXTURE), nullptr);
  EXPECT_EQ(target->getAttribute(osg::StateAttribute::BLENDFUNC), nullptr);
}

TEST_F(TreeCommands, DeleteRemovesWhatTheItemShowsFromItsOwner) {
  osg::StateSet* look = geometry->getStateSet();
  select([&](const NodeData& d) { return d.m_stateAttribute == texture.get(); });
  press(SceneTreePanel::ID_DELETE);
  EXPECT_EQ(look->getTextureAttribute(0, osg::StateAttribute::TEXTURE), nullptr);
  select([&](const NodeData& d) { return d.m_stateAttribute == material.get(); });
  press(SceneTreePanel::ID_DELETE);
  EXPECT_EQ(look->getAttribute(osg::StateAttribute::MATERIAL), nullptr);
  select([&](const NodeData& d) { return d.m_stateSet == look && !d.m_stateAttribute; });
  press(SceneTreePanel::ID_DELETE);
  EXPECT_EQ(geometry->getStateSet(), nullptr);
  select([&](const NodeData& d) { return d.m_drawable == geometry.get() && !d.m_stateSet; });
  press(SceneTreePanel::ID_DELETE);
  EXPECT_EQ(geode->getNumDrawables(), 0u);
  selectNode(geode.get());
  press(SceneTreePanel::ID_DELETE);
  EXPECT_EQ(a->getNumChildren(), 0u);
  selectNode(a.get());
  press(SceneTreePanel::ID_DELETE);
  EXPECT_FALSE(root->containsNode(a.get()));
  EXPECT_EQ(panel->GetSelectedNode(), root.get());
  // The root item has no parent item: nothing happens.
  press(SceneTreePanel::ID_DELETE);
  EXPECT_EQ(root->getNumChildren(), 1u);
  EXPECT_TRUE(host.Asker().Messages().empty());
}

TEST_F(TreeCommands, CutRemovesAndKeepsForPasteAndSelectsTheNeighbour) {
  selectNode(b.get());
  EXPECT_FALSE(panel->GetButton(SceneTreePanel::ID_PASTE)->IsEnabled());
  press(SceneTreePanel::ID_CUT);
  EXPECT_FALSE(root->containsNode(b.get()));
  EXPECT_EQ(commands->GetClipboard().m_node, b.get());
  EXPECT_EQ(panel->GetSelectedNode(), a.get());
  EXPECT_TRUE(panel->GetButton(SceneTreePanel::ID_PASTE)->IsEnabled());
  press(SceneTreePanel::ID_PASTE);
  ASSERT_EQ(a->getNumChildren(), 2u);
  EXPECT_STREQ(a->getChild(1)->className(), "MatrixTransform");

  // A drawable is cut from its geode.
  select([&](const NodeData& d) { return d.m_drawable == geometry.get() && !d.m_stateSet; });
  press(SceneTreePanel::ID_CUT);
  EXPECT_EQ(geode->getNumDrawables(), 0u);
  EXPECT_EQ(commands->GetClipboard().m_drawable, geometry.get());
  EXPECT_EQ(commands->GetClipboard().m_node, nullptr);
}

// Save writes a state set as an object file, a 2-D texture's image with the wildcard of its
// format, and a node only through a view; other items ask nothing.
TEST_F(TreeCommands, SaveWritesWhatTheItemShows) {
  vantor::test::ScopedWorkDir dir;
  osg::StateSet* look = geometry->getStateSet();
  select([&](const NodeData& d) { return d.m_stateSet == look && !d.m_stateAttribute; });
  host.Asker().AnswerFiles({dir.File("look.osg")});
  press(SceneTreePanel::ID_SAVE);
  osg::ref_ptr<osg::Object> read = osgDB::readObjectFile(dir.File("look.osg"));
  auto* readLook = dynamic_cast<osg::StateSet*>(read.get());
  ASSERT_NE(readLook, nullptr);
  EXPECT_NE(readLook->getAttribute(osg::StateAttribute::MATERIAL), nullptr);
  EXPECT_EQ(host.Asker().Questions().back().text, "Save file");
  EXPECT_EQ(host.Asker().Questions().back().wildcard,
            "OpenSceneGraph (*.osg)|*.osg;*.OSG|IVE (*.ive)|*.ive;*.IVE|OpenSceneGraph "
            "Archive(*.osga)|*.osga;*.OSGA|Export files|*.3ds;*.lwo;*.ac;*.dae");

  // The texture's image, in the format the extension names; an image-less texture writes
  // nothing and says nothing.
  const std::string plain =
      "Uncompressed Texture Formats | *.png;*.PNG;*.jpg;*.JPG;*.bmp;*.BMP;*.tga;*.TGA";
  select([&](const NodeData& d) { return d.m_stateAttribute == texture.get(); });
  host.Asker().AnswerFiles({dir.File("none.png")});
  press(SceneTreePanel::ID_SAVE);
  EXPECT_EQ(host.Asker().Questions().back().wildcard, plain);
  EXPECT_EQ(osgDB::readImageFile(dir.File("none.png")), nullptr);
  osg::ref_ptr<osg::Image> image = new osg::Image;
  image->allocateImage(2, 2, 1, GL_RGB, GL_UNSIGNED_BYTE);
  texture->setImage(image.get());
  host.Asker().AnswerFiles({dir.File("image.png")});
  press(SceneTreePanel::ID_SAVE);
  osg::ref_ptr<osg::Image> written = osgDB::readImageFile(dir.File("image.png"));
  ASSERT_NE(written, nullptr);
  EXPECT_EQ(written->s(), 2);
  texture->setInternalFormatMode(osg::Texture::USE_USER_DEFINED_FORMAT);
  texture->setInternalFormat(GL_COMPRESSED_RGB_S3TC_DXT1_EXT);
  host.Asker().AnswerFiles({""});
  press(SceneTreePanel::ID_SAVE);
  EXPECT_EQ(host.Asker().Questions().back().wildcard, "Compressed Texture (*.dds)|*.dds;*.DDS");
  EXPECT_TRUE(host.Asker().Messages().empty());

  // This panel has no view to write a node through: the failure is told.
  selectNode(a.get());
  host.Asker().AnswerFiles({dir.File("a.osg")});
  press(SceneTreePanel::ID_SAVE);
  ASSERT_EQ(host.Asker().Messages().size(), 1u);
  EXPECT_EQ(host.Asker().Messages().back(), "Message: Unable to save file.");

  const size_t asked = host.Asker().Questions().size();
  select([&](const NodeData& d) { return d.m_drawable == geometry.get() && !d.m_stateSet; });
  press(SceneTreePanel::ID_SAVE);
  EXPECT_EQ(host.Asker().Questions().size(), asked);
}

// Add runs the add item dialog on the selected item; after OK the tree shows what it added and
// selects the group it added, after Cancel nothing changes.
TEST_F(TreeCommands, AddShowsAndSelectsWhatTheDialogAdded) {
  selectNode(b.get());
  AnswerDialog<AddItemDlg>([](AddItemDlg* dialog) {
    dialog->GetItemBox()->SetSelection(AddItemDlg::AddGroupNode);
    AnswerDialog<AddGroupDlg>(
        [](AddGroupDlg* groups) { groups->GetKindBox()->SetSelection(AddGroupDlg::KindSwitch); });
  });
  press(SceneTreePanel::ID_ADD);
  ASSERT_EQ(b->getNumChildren(), 1u);
  EXPECT_STREQ(b->getChild(0)->className(), "Switch");
  EXPECT_EQ(panel->GetSelectedNode(), b->getChild(0));

  selectNode(b.get());
  AnswerDialog<AddItemDlg>(
      [](AddItemDlg* dialog) { dialog->GetItemBox()->SetSelection(AddItemDlg::AddLight); },
      wxID_CANCEL);
  press(SceneTreePanel::ID_ADD);
  EXPECT_EQ(b->getNumChildren(), 1u);
  EXPECT_EQ(panel->GetSelectedNode(), b.get());

  AnswerDialog<AddItemDlg>(
      [](AddItemDlg* dialog) { dialog->GetItemBox()->SetSelection(AddItemDlg::AddLight); });
  press(SceneTreePanel::ID_ADD);
  ASSERT_EQ(b->getNumChildren(), 2u);
  EXPECT_STREQ(b->getChild(1)->className(), "LightSource");
  EXPECT_TRUE(find(panel->GetTree(), panel->GetTree()->GetRootItem(), [&](const NodeData& d) {
                return d.m_node == b->getChild(1);
              }).IsOk());
  EXPECT_TRUE(host.Asker().Messages().empty());
}

TEST_F(TreeCommands, MenuHasDisabledGroupingAndTheTools) {
  SceneTreeMenu* menu = commands->GetMenu();
  ASSERT_EQ(menu->GetMenuItemCount(), 4u);
  const struct {
    int id;
    const char* label;
    bool enabled;
  } entries[] = {{SceneTreeMenu::ID_GROUP_ITEMS, "Group Items", false},
                 {SceneTreeMenu::ID_OPTIMIZE, "Optimize...", true},
                 {SceneTreeMenu::ID_MESH_REDUCTION, "Mesh Reduction...", true},
                 {SceneTreeMenu::ID_MATERIAL_WIZARD, "Material Wizard...", true}};
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(menu->FindItemByPosition(i)->GetItemLabelText(), entries[i].label);
    EXPECT_EQ(menu->FindItemByPosition(i)->GetId(), entries[i].id);
    EXPECT_EQ(menu->IsEnabled(entries[i].id), entries[i].enabled);
  }
}

// A flat square of 2 x 16 x 16 triangles.
osg::ref_ptr<osg::Geometry> grid() {
  constexpr int kSide = 17;
  osg::ref_ptr<osg::Geometry> mesh = new osg::Geometry;
  osg::ref_ptr<osg::Vec3Array> vertices = new osg::Vec3Array;
  for (int y = 0; y < kSide; ++y)
    for (int x = 0; x < kSide; ++x) vertices->push_back(osg::Vec3(x, y, 0.01f * ((x * y) % 3)));
  osg::ref_ptr<osg::DrawElementsUInt> triangles = new osg::DrawElementsUInt(GL_TRIANGLES);
  for (int y = 0; y + 1 < kSide; ++y)
    for (int x = 0; x + 1 < kSide; ++x) {
      const unsigned corner = y * kSide + x;
      for (unsigned index :
           {corner, corner + 1, corner + kSide, corner + 1, corner + kSide + 1, corner + kSide})
        triangles->push_back(index);
    }
  mesh->setVertexArray(vertices.get());
  mesh->addPrimitiveSet(triangles.get());
  return mesh;
}

unsigned vertexCount(const osg::Geode& node) {
  const auto* mesh = node.getDrawable(0)->asGeometry();
  return mesh->getVertexArray()->getNumElements();
}

TEST_F(TreeCommands, ToolsRunOnTheSelectedNode) {
  YesNoAskUser asker;
  b->setStateSet(new osg::StateSet);
  osg::StateSet* drawableLook = geometry->getStateSet();
  const auto openTool = [&](int id) {
    wxCommandEvent event(wxEVT_MENU, id);
    panel->GetEventHandler()->ProcessEvent(event);
  };

  // On an item without a node (a drawable) neither tool opens a dialog.
  select([&](const NodeData& d) { return d.m_drawable == geometry.get() && !d.m_stateSet; });
  {
    ModalScript none({});
    openTool(SceneTreeMenu::ID_OPTIMIZE);
    openTool(SceneTreeMenu::ID_MESH_REDUCTION);
  }

  // The optimiser on a group runs the ticked state-set tool; on a geode the tools are offered
  // disabled.
  selectNode(root.get());
  {
    ModalScript script({[](wxDialog* shown) {
      auto* dialog = dynamic_cast<OptimizerDlg*>(shown);
      EXPECT_EQ(dialog->GetTitle(), "OptimizerDlg Settings");
      EXPECT_TRUE(dialog->GetSpecialList()->IsEnabled());
      dialog->GetSpecialList()->Check(OptimizerDlg::RemoveStateSets);
      Send(dialog->FindWindow(wxID_OK), wxEVT_BUTTON);
      return dialog->GetReturnCode();
    }});
    openTool(SceneTreeMenu::ID_OPTIMIZE);
  }
  EXPECT_EQ(b->getStateSet(), nullptr);
  EXPECT_EQ(geometry->getStateSet(), drawableLook);
  selectNode(geode.get());
  {
    ModalScript script({[](wxDialog* shown) {
      EXPECT_FALSE(dynamic_cast<OptimizerDlg*>(shown)->GetSpecialList()->IsEnabled());
      return static_cast<int>(wxID_CANCEL);
    }});
    openTool(SceneTreeMenu::ID_OPTIMIZE);
  }

  // Mesh reduction with the dialog's first values halves the mesh; Cancel changes nothing.
  osg::ref_ptr<osg::Geode> meshNode = new osg::Geode;
  meshNode->addDrawable(grid().get());
  b->addChild(meshNode.get());
  panel->RebuildTree();
  selectNode(meshNode.get());
  const unsigned before = vertexCount(*meshNode);
  {
    ModalScript script({[](wxDialog* shown) {
      EXPECT_EQ(shown->GetTitle(), "Mesh Reducer");
      return static_cast<int>(wxID_CANCEL);
    }});
    openTool(SceneTreeMenu::ID_MESH_REDUCTION);
  }
  EXPECT_EQ(vertexCount(*meshNode), before);
  EXPECT_TRUE(asker.Messages().empty());
  {
    ModalScript script({[](wxDialog*) { return static_cast<int>(wxID_OK); }});
    openTool(SceneTreeMenu::ID_MESH_REDUCTION);
  }
  EXPECT_LT(vertexCount(*meshNode), before * 3 / 4);
  EXPECT_EQ(asker.Messages(), std::vector<std::string>{": Mesh Reduction successful"});
}

// The optimiser's removal of redundant nodes takes the empty transforms out of the graph: the
// objects' map then points at no node outside it. An object shown by a removed transform is
// mapped again to a node of its name that stays, or left unmapped; the others keep their nodes.
TEST_F(TreeCommands, OptimiserLeavesNoObjectMappedToARemovedNode) {
  dInitODE2(0);
  osg::ref_ptr<osg::MatrixTransform> c = new osg::MatrixTransform;
  c->setName("c");
  osg::ref_ptr<osg::Geode> spare = new osg::Geode;
  spare->setName("b");
  spare->addDrawable(new osg::Geometry);
  root->addChild(c.get());
  root->addChild(spare.get());
  panel->RebuildTree();
  StaticObject onA("a"), onB("b"), onC("c"), onGeode("g");
  NodeDataMap& map = *panel->GetNodeMap();
  const std::pair<StaticObject*, osg::Node*> pairs[] = {
      {&onA, a.get()}, {&onB, b.get()}, {&onC, c.get()}, {&onGeode, geode.get()}};
  for (const auto& pair : pairs) {
    pair.first->SetNodeName(pair.first->GetName());
    map.AddMapping(pair.first, pair.second);
  }

  selectNode(root.get());
  {
    ModalScript script({[](wxDialog* shown) {
      auto* dialog = dynamic_cast<OptimizerDlg*>(shown);
      dialog->GetGeneralList()->Check(4);  // remove redundant nodes
      Send(dialog->FindWindow(wxID_OK), wxEVT_BUTTON);
      return dialog->GetReturnCode();
    }});
    wxCommandEvent event(wxEVT_MENU, SceneTreeMenu::ID_OPTIMIZE);
    panel->GetEventHandler()->ProcessEvent(event);
  }
  ASSERT_EQ(b->getNumParents(), 0u) << "the optimiser removed the empty transforms";
  ASSERT_EQ(c->getNumParents(), 0u);
  EXPECT_EQ(map.GetNodeData(&onB), spare.get());
  EXPECT_EQ(map.GetCoreNode(spare.get()), &onB);
  EXPECT_EQ(map.GetNodeData(&onC), nullptr);
  EXPECT_EQ(map.GetCoreNode(c.get()), nullptr);
  EXPECT_EQ(map.GetNodeData(&onA), a.get());
  EXPECT_EQ(map.GetNodeData(&onGeode), geode.get());
  EXPECT_EQ(map.Size(), 3u);
}

}  // namespace
}  // namespace tessivotest
