// The dof chain panel and its dialogs in the editor on the kitchen: a chain from the door is
// built, given a dof and a configuration, trimmed again and saved; the buttons follow the item;
// removals and edits keep the selection on what it showed; a non-ASCII name survives a save and
// a reload in the C locale.
#include <clocale>
#include <functional>
#include <string>
#include <vector>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/treectrl.h>

#include "AnswerDialog.h"
#include "EditorSession.h"
#include "Foundation/KestrumNode.h"
#include "ModelEditing/ConfigDialog.h"
#include "ModelEditing/DofChainDialog.h"
#include "ModelEditing/DofChainPanel.h"
#include "ModelEditing/DofDialog.h"
#include "ModelEditing/ModelEdits.h"
#include "PanelHost.h"
#include "Scene/MoveableObject.h"
#include "Scene/ObjectConfiguration.h"
#include "Scene/ObjectDof.h"
#include "Scene/ObjectDofChain.h"
#include "Scene/SceneModel.h"
#include "Shell/CObjectPropWnd.h"
#include "Simulation/CVantorLibrary.h"
#include "Simulation/Simulation.h"
#include "TestSupport.h"

namespace tessivotest {
namespace {

// The first child of parent whose text is `text`.
wxTreeItemId ChildNamed(wxTreeCtrl* tree, const wxTreeItemId& parent, const wxString& text) {
  wxTreeItemIdValue cookie;
  for (wxTreeItemId item = tree->GetFirstChild(parent, cookie); item.IsOk();
       item = tree->GetNextChild(parent, cookie))
    if (tree->GetItemText(item) == text) return item;
  return wxTreeItemId();
}

std::vector<std::string> ChildTexts(wxTreeCtrl* tree, const wxTreeItemId& parent) {
  std::vector<std::string> texts;
  wxTreeItemIdValue cookie;
  for (wxTreeItemId item = tree->GetFirstChild(parent, cookie); item.IsOk();
       item = tree->GetNextChild(parent, cookie))
    texts.push_back(tree->GetItemText(item).utf8_string());
  return texts;
}

bool Has(const std::vector<std::string>& texts, const std::string& text) {
  for (const std::string& t : texts)
    if (t == text) return true;
  return false;
}

class DofChainPanelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(editor.Start({"-s", "Data/SceneModels/Kitchen.xml"}));
    ShowDoor();
  }
  void ShowDoor() {
    scene = editor.Frame()->GetSimulation()->GetSceneModel();
    door = scene->GetMoveableObject(std::string("door"));
    ASSERT_NE(door, nullptr);
    editor.Frame()->m_propWnd->ShowMoveableObject(door);
    panel = editor.Frame()->m_propWnd->GetDofChainPanel();
    tree = panel->GetTree();
  }
  // The item of the chain's folder ("DoFs" or "Configurations"), or of its i-th entry.
  wxTreeItemId Folder(const wxString& chain, const wxString& folder) {
    return ChildNamed(tree, ChildNamed(tree, tree->GetRootItem(), chain), folder);
  }
  wxTreeItemId Entry(const wxString& chain, const wxString& folder, unsigned index) {
    const wxTreeItemId parent = Folder(chain, folder);
    wxTreeItemIdValue cookie;
    wxTreeItemId item = tree->GetFirstChild(parent, cookie);
    for (unsigned i = 0; i < index && item.IsOk(); ++i) item = tree->GetNextChild(parent, cookie);
    return item;
  }
  void Select(const wxTreeItemId& item) {
    ASSERT_TRUE(item.IsOk());
    tree->SelectItem(item);
  }
  // Ends any dialog that comes up modal, so that a command that must not open one cannot hang.
  bool OpensNoDialog(const std::function<void()>& command) {
    bool opened = false;
    wxTheApp->CallAfter([&opened] {
      for (wxWindow* window : wxTopLevelWindows)
        if (auto* dialog = dynamic_cast<wxDialog*>(window); dialog && dialog->IsModal()) {
          opened = true;
          dialog->EndModal(wxID_CANCEL);
        }
    });
    command();
    wxTheApp->ProcessPendingEvents();
    return !opened;
  }
  std::string SelectedText() const { return tree->GetItemText(tree->GetSelection()).utf8_string(); }
  KestrumNode* SelectedNode() const { return panel->ItemNode(tree->GetSelection()); }
  // Adds a chain from the door to the object of the folder ("Static" or "Moveable") under the
  // name (the proposal when empty).
  void AddChainTo(const char* folder, const std::string& end, const wxString& name) {
    Select(tree->GetRootItem());
    AnswerDialog<DofChainDialog>([=](DofChainDialog* d) {
      wxTreeCtrl* objects = d->GetObjectTree();
      const wxTreeItemId objectsOf = ChildNamed(objects, objects->GetRootItem(), folder);
      objects->SelectItem(ChildNamed(objects, objectsOf, end));
      if (!name.empty()) d->GetNameField()->ChangeValue(name);
    });
    Send(panel->GetAddButton(), wxEVT_BUTTON);
  }

  EditorSession editor;
  YesNoAskUser asker;
  SceneModel* scene = nullptr;
  MoveableObject* door = nullptr;
  DofChainPanel* panel = nullptr;
  wxTreeCtrl* tree = nullptr;
};

// The designer's road: a chain door -> cabinet, a rotational dof of -90..90 degrees, the current
// pose as "Config_0", then the dof goes and the pool with it; the chain saved through the
// library is the expected fragment.
TEST_F(DofChainPanelTest, ChainWithADofAndAConfigurationIsBuiltTrimmedAndSaved) {
  const unsigned chains = door->GetNumDofChains();
  EXPECT_EQ(tree->GetSelection(), tree->GetRootItem());
  EXPECT_EQ(panel->GetAddButton()->GetLabel(), "Add Chain");

  // The dialog offers the other moveable objects and every static one, proposes the name, and
  // refuses OK until an object is chosen (again after the root is chosen).
  AnswerDialog<DofChainDialog>([this](DofChainDialog* d) {
    EXPECT_EQ(d->GetTitle(), "DoF Chain Properties");
    EXPECT_EQ(d->GetNameField()->GetValue(), "door_");
    wxTreeCtrl* objects = d->GetObjectTree();
    const wxTreeItemId root = objects->GetRootItem();
    EXPECT_EQ(ChildTexts(objects, root), (std::vector<std::string>{"Moveable", "Static"}));
    const std::vector<std::string> moveables =
        ChildTexts(objects, ChildNamed(objects, root, "Moveable"));
    EXPECT_TRUE(Has(moveables, "drawer"));
    EXPECT_FALSE(Has(moveables, "door"));
    const wxTreeItemId statics = ChildNamed(objects, root, "Static");
    EXPECT_EQ(ChildTexts(objects, statics).size(), scene->GetNumStaticObjects());
    Send(d->FindWindow(wxID_OK), wxEVT_BUTTON);
    EXPECT_TRUE(d->IsModal());
    objects->SelectItem(ChildNamed(objects, statics, "cabinet"));
    EXPECT_EQ(d->GetNameField()->GetValue(), "door_cabinet");
    objects->SelectItem(root);
    Send(d->FindWindow(wxID_OK), wxEVT_BUTTON);
    EXPECT_TRUE(d->IsModal());
    objects->SelectItem(ChildNamed(objects, statics, "cabinet"));
  });
  Send(panel->GetAddButton(), wxEVT_BUTTON);
  EXPECT_EQ(asker.Messages(), (std::vector<std::string>{"Error: No End-Object Selected",
                                                        "Error: No End-Object Selected"}));
  ObjectDofChain* chain = door->GetDofChain(std::string("door_cabinet"));
  ASSERT_NE(chain, nullptr);
  EXPECT_EQ(chain->GetChainEnd(), scene->GetStaticObject(std::string("cabinet")));
  EXPECT_EQ(door->GetNumDofChains(), chains + 1);
  // The same name on the same start object is refused.
  AddChainTo("Static", "cabinet", "");
  EXPECT_EQ(asker.Messages().back(), "Error: A DoF Chain with this name\nalready exists");
  EXPECT_EQ(door->GetNumDofChains(), chains + 1);
  // A chain may end at another moveable object.
  AddChainTo("Moveable", "drawer", "");
  ObjectDofChain* toDrawer = door->GetDofChain(std::string("door_drawer"));
  ASSERT_NE(toDrawer, nullptr);
  EXPECT_EQ(toDrawer->GetChainEnd(), scene->GetMoveableObject(std::string("drawer")));

  // A dof of -90..90 degrees about z, at the door's position unless typed otherwise.
  Select(Folder("door_cabinet", "DoFs"));
  EXPECT_EQ(panel->GetAddButton()->GetLabel(), "Add DoF");
  ASSERT_TRUE(panel->GetAddButton()->IsEnabled());
  AnswerDialog<DofDialog>([this](DofDialog* d) {
    EXPECT_EQ(d->m_position[2]->GetValue(), modeledits::FormatValue(door->GetPosAbsPtr()[2]));
    d->m_axis[1]->ChangeValue("0");
    d->m_axis[2]->ChangeValue("1");
    d->m_rangeMin->ChangeValue("-90");
    d->m_rangeMax->ChangeValue("90");
  });
  Send(panel->GetAddButton(), wxEVT_BUTTON);
  ASSERT_EQ(chain->GetNumDof(), 1u);
  ObjectDof* dof = chain->GetDof(0);
  EXPECT_NEAR(dof->GetParam_rangeMin(), -1.5708, 1e-12);
  EXPECT_NEAR(dof->GetParam_rangeMax(), 1.5708, 1e-12);
  // The folder stays selected through the rebuild, and shows the new dof.
  EXPECT_EQ(SelectedText(), "DoFs");
  EXPECT_EQ(ChildTexts(tree, tree->GetSelection()),
            std::vector<std::string>{"DoF_" + dof->GetName()});

  // The first configuration holds the current pose; the information comes first.
  Select(Folder("door_cabinet", "Configurations"));
  EXPECT_EQ(panel->GetAddButton()->GetLabel(), "Add Config");
  wxString proposed;
  AnswerDialog<ConfigDialog>([&](ConfigDialog* d) { proposed = d->m_name->GetValue(); });
  Send(panel->GetAddButton(), wxEVT_BUTTON);
  EXPECT_EQ(proposed, "Config_0");
  EXPECT_EQ(asker.Questions().back().caption, "Confirm Addition");
  ASSERT_EQ(chain->GetNumPredefinedConfigurationsFromPool(), 1u);
  ObjectConfiguration* pose = chain->GetPredefinedConfigurationFromPool(0u);
  EXPECT_EQ(pose->GetId(), "Config_0");
  EXPECT_NEAR(pose->GetValue(0), dof->GetValue(), 1e-6);

  // Removing the dof empties the pool; its folder is kept.
  Select(Entry("door_cabinet", "DoFs", 0));
  EXPECT_EQ(panel->GetAddButton()->GetLabel(), "Insert Dof");
  asker.AnswerYes(true);
  Send(panel->GetRemoveButton(), wxEVT_BUTTON);
  EXPECT_EQ(asker.Questions().back().text,
            "Are you sure you want to remove this DoF?\nRemoving a DoF will also remove\nall "
            "configurations");
  EXPECT_EQ(chain->GetNumDof(), 0u);
  EXPECT_EQ(chain->GetNumPredefinedConfigurationsFromPool(), 0u);
  EXPECT_EQ(SelectedText(), "DoFs");
  EXPECT_TRUE(ChildTexts(tree, Folder("door_cabinet", "Configurations")).empty());
  // Without a dof there is nothing to configure.
  Select(Folder("door_cabinet", "Configurations"));
  EXPECT_FALSE(panel->GetAddButton()->IsEnabled());

  vantor::test::ScopedWorkDir dir;
  CVantorLibrary::Instance().SaveSceneModel(dir.File("saved.xml").c_str());
  const std::string saved = vantor::test::ReadFile(dir.File("saved.xml"));
  const std::string fragment =
      "<dofChain name=\"door_cabinet\" start=\"door\" end=\"cabinet\" flagStartEnabled=\"false\" "
      ">\n\t\t\t<dofs>\n\t\t\t</dofs>\n";
  EXPECT_NE(saved.find(fragment), std::string::npos) << saved;
}

// The kitchen's hinge holds one dof and two configurations.
TEST_F(DofChainPanelTest, ButtonsFollowTheItemAndCapTheChainAtThreeDofs) {
  ObjectDofChain* hinge = door->GetDofChain(std::string("doorHinge"));
  ASSERT_NE(hinge, nullptr);
  ASSERT_EQ(hinge->GetNumDof(), 1u);
  ASSERT_EQ(hinge->GetNumPredefinedConfigurationsFromPool(), 2u);
  struct Case {
    wxTreeItemId item;
    bool addShown, addEnabled, removeEnabled;
    const char *addLabel, *addTip, *removeTip;
  };
  const wxTreeItemId chainItem = ChildNamed(tree, tree->GetRootItem(), "doorHinge");
  const Case cases[] = {
      {tree->GetRootItem(), true, true, false, "Add Chain", "Add a new DoF Chain", nullptr},
      {chainItem, false, false, true, "Add DoF", "Add a new DoF", "Remove DoF Chain"},
      {Folder("doorHinge", "DoFs"), true, true, false, "Add DoF", "Add a new DoF", nullptr},
      {Entry("doorHinge", "DoFs", 0), true, true, true, "Insert Dof", "Insert a new DoF after this",
       "Remove DoF"},
      {Folder("doorHinge", "Configurations"), true, true, false, "Add Config",
       "Add a new Configuration", nullptr},
      {Entry("doorHinge", "Configurations", 1), true, false, true, "Add Config",
       "Add a new Configuration", "Remove Config"},
  };
  for (const Case& c : cases) {
    Select(c.item);
    SCOPED_TRACE(SelectedText());
    EXPECT_EQ(panel->GetAddButton()->IsShown(), c.addShown);
    EXPECT_EQ(panel->GetAddButton()->IsEnabled(), c.addEnabled);
    EXPECT_EQ(panel->GetAddButton()->GetLabel(), c.addLabel);
    EXPECT_EQ(panel->GetAddButton()->GetToolTipText(), c.addTip);
    EXPECT_EQ(panel->GetRemoveButton()->IsEnabled(), c.removeEnabled);
    EXPECT_EQ(panel->GetEditButton()->IsEnabled(), c.removeEnabled);
    if (c.removeTip) {
      EXPECT_EQ(panel->GetRemoveButton()->GetToolTipText(), c.removeTip);
    }
    EXPECT_EQ(panel->GetRemoveButton()->GetLabel(), "Remove");
    EXPECT_EQ(panel->GetEditButton()->GetLabel(), "Edit...");
  }

  // With configurations, adding a dof asks first; No opens nothing and keeps the pool.
  Select(Entry("doorHinge", "DoFs", 0));
  asker.AnswerYes(false);
  EXPECT_TRUE(OpensNoDialog([this] { Send(panel->GetAddButton(), wxEVT_BUTTON); }));
  EXPECT_EQ(asker.Questions().back().caption, "Confirm Addition");
  EXPECT_EQ(hinge->GetNumPredefinedConfigurationsFromPool(), 2u);
  // Yes: two translational dofs go to the end of the chain although its first dof is selected.
  asker.AnswerYes(true);
  ObjectDof* first = hinge->GetDof(0);
  for (int i = 0; i < 2; ++i) {
    AnswerDialog<DofDialog>([](DofDialog* d) {
      EXPECT_EQ(d->m_minLabel->GetLabel(), "Range Min(deg):");
      d->m_typeChoice->SetSelection(1);
      Send(d->m_typeChoice, wxEVT_CHOICE, 1);
      EXPECT_EQ(d->m_minLabel->GetLabel(), "Range Min(m):");
      d->m_rangeMax->ChangeValue("0.25");
    });
    Send(panel->GetAddButton(), wxEVT_BUTTON);
  }
  ASSERT_EQ(hinge->GetNumDof(), 3u);
  EXPECT_EQ(hinge->GetDof(0), first);
  EXPECT_EQ(hinge->GetDof(2)->GetType(), ObjectDof::DT_Translational);
  EXPECT_DOUBLE_EQ(hinge->GetDof(2)->GetParam_rangeMax(), 0.25);
  EXPECT_EQ(hinge->GetNumPredefinedConfigurationsFromPool(), 0u);
  EXPECT_EQ(SelectedNode(), first);
  // Three dofs: no more, neither from the folder nor from a dof; and a press does nothing.
  EXPECT_FALSE(panel->GetAddButton()->IsEnabled());
  Select(Folder("doorHinge", "DoFs"));
  EXPECT_FALSE(panel->GetAddButton()->IsEnabled());
  EXPECT_TRUE(OpensNoDialog([this] { Send(panel->GetAddButton(), wxEVT_BUTTON); }));
  EXPECT_EQ(hinge->GetNumDof(), 3u);
}

TEST_F(DofChainPanelTest, RemovalsAndEditsKeepTheSelectionOnWhatItShowed) {
  ObjectDofChain* hinge = door->GetDofChain(std::string("doorHinge"));
  ASSERT_NE(hinge, nullptr);
  ObjectConfiguration* closed = hinge->GetPredefinedConfigurationFromPool(0u);
  ObjectConfiguration* open = hinge->GetPredefinedConfigurationFromPool(1u);

  // No keeps the configuration, yet the clean-up runs and the previous sibling is selected.
  Select(Entry("doorHinge", "Configurations", 1));
  asker.AnswerYes(false);
  Send(panel->GetRemoveButton(), wxEVT_BUTTON);
  EXPECT_EQ(asker.Questions().back().text, "Are you sure you want to remove\n this Configuration?");
  EXPECT_EQ(hinge->GetNumPredefinedConfigurationsFromPool(), 2u);
  EXPECT_EQ(SelectedNode(), closed);

  // Editing a configuration shows its values in shown units; OK stores what the fields hold.
  Select(Entry("doorHinge", "Configurations", 1));
  AnswerDialog<ConfigDialog>([](ConfigDialog* d) {
    EXPECT_EQ(d->m_name->GetValue(), "open");
    d->m_values[0]->SetValue("45");
  });
  Send(panel->GetEditButton(), wxEVT_BUTTON);
  EXPECT_NEAR(open->GetValue(0), 45 * modeledits::kRadiansPerDegree, 1e-12);
  EXPECT_EQ(SelectedNode(), open);

  // Editing the dof shows degrees; OK without a type change keeps the dof and the selection.
  Select(Entry("doorHinge", "DoFs", 0));
  ObjectDof* dof = hinge->GetDof(0);
  AnswerDialog<DofDialog>([dof](DofDialog* d) {
    EXPECT_EQ(d->m_typeChoice->GetSelection(), 0);
    EXPECT_EQ(d->m_rangeMax->GetValue(),
              modeledits::FormatValue(dof->GetParam_rangeMax() * modeledits::kDegreesPerRadian));
    d->m_resist->ChangeValue("2.5");
  });
  Send(panel->GetEditButton(), wxEVT_BUTTON);
  EXPECT_EQ(hinge->GetDof(0), dof);
  EXPECT_DOUBLE_EQ(dof->GetParam_fResist(), 2.5);
  EXPECT_EQ(SelectedNode(), dof);

  // A chain opened for editing shows its name, read-only; OK changes nothing.
  Select(ChildNamed(tree, tree->GetRootItem(), "doorHinge"));
  AnswerDialog<DofChainDialog>([](DofChainDialog* d) {
    EXPECT_EQ(d->GetNameField()->GetValue(), "doorHinge");
    EXPECT_FALSE(d->GetNameField()->IsEditable());
  });
  Send(panel->GetEditButton(), wxEVT_BUTTON);
  EXPECT_EQ(door->GetDofChain(std::string("doorHinge")), hinge);
  EXPECT_EQ(SelectedNode(), hinge);

  // Yes on the only chain removes it with its dofs and configurations; the root is selected.
  const unsigned chains = door->GetNumDofChains();
  asker.AnswerYes(true);
  Send(panel->GetRemoveButton(), wxEVT_BUTTON);
  EXPECT_EQ(door->GetDofChain(std::string("doorHinge")), nullptr);
  EXPECT_EQ(door->GetNumDofChains(), chains - 1);
  EXPECT_EQ(tree->GetSelection(), tree->GetRootItem());
}

TEST_F(DofChainPanelTest, VisibleShowsOnlyTheObjectsChainsAndClearedHidesAll) {
  ObjectDofChain* hinge = door->GetDofChain(std::string("doorHinge"));
  ObjectDofChain* slide =
      scene->GetMoveableObject(std::string("drawer"))->GetDofChain(std::string("drawerSlide"));
  ASSERT_NE(hinge, nullptr);
  ASSERT_NE(slide, nullptr);
  EXPECT_FALSE(panel->GetVisibleBox()->IsChecked());
  Tick(panel->GetVisibleBox(), true);
  EXPECT_NE(hinge->GetOsgGraphics()->getNodeMask(), 0u);
  EXPECT_EQ(slide->GetOsgGraphics()->getNodeMask(), 0u);
  // A newly shown object brings its own chains while the box stays ticked.
  editor.Frame()->m_propWnd->ShowMoveableObject(scene->GetMoveableObject(std::string("drawer")));
  EXPECT_EQ(hinge->GetOsgGraphics()->getNodeMask(), 0u);
  EXPECT_NE(slide->GetOsgGraphics()->getNodeMask(), 0u);
  Tick(panel->GetVisibleBox(), false);
  EXPECT_EQ(hinge->GetOsgGraphics()->getNodeMask(), 0u);
  EXPECT_EQ(slide->GetOsgGraphics()->getNodeMask(), 0u);
}

// The proposed configuration name counts the pool, even where a removal left that name taken:
// OK then refuses it with its message and adds nothing, and another name is taken.
TEST_F(DofChainPanelTest, ProposedConfigurationNameCountsThePool) {
  ObjectDofChain* hinge = door->GetDofChain(std::string("doorHinge"));
  ASSERT_NE(hinge, nullptr);
  wxString proposed;
  const auto addConfiguration = [&](const wxString& typed) {
    Select(Folder("doorHinge", "Configurations"));
    AnswerDialog<ConfigDialog>([&](ConfigDialog* d) {
      proposed = d->m_name->GetValue();
      if (!typed.empty()) d->m_name->SetValue(typed);
    });
    Send(panel->GetAddButton(), wxEVT_BUTTON);
  };
  addConfiguration("");
  EXPECT_EQ(proposed, "Config_2");
  ASSERT_EQ(hinge->GetNumPredefinedConfigurationsFromPool(), 3u);
  // "closed" goes: two remain, and "Config_2" is taken.
  Select(Entry("doorHinge", "Configurations", 0));
  asker.AnswerYes(true);
  Send(panel->GetRemoveButton(), wxEVT_BUTTON);
  ASSERT_EQ(hinge->GetNumPredefinedConfigurationsFromPool(), 2u);
  addConfiguration("");
  EXPECT_EQ(proposed, "Config_2");
  EXPECT_EQ(asker.Messages().back(), "Error: A Configuration with this name\nalready exists");
  EXPECT_EQ(hinge->GetNumPredefinedConfigurationsFromPool(), 2u);
  addConfiguration("halfOpen");
  EXPECT_EQ(proposed, "Config_2");
  EXPECT_EQ(hinge->GetNumPredefinedConfigurationsFromPool(), 3u);
  EXPECT_NE(hinge->GetPredefinedConfigurationFromPool(std::string("halfOpen")), nullptr);
}

// The kept item belongs to the object it was chosen on: another object starts from the root.
TEST_F(DofChainPanelTest, AnotherObjectShowsItsOwnChainsFromTheRoot) {
  Select(Entry("doorHinge", "Configurations", 0));
  editor.Frame()->m_propWnd->ShowMoveableObject(scene->GetMoveableObject(std::string("drawer")));
  EXPECT_EQ(ChildTexts(tree, tree->GetRootItem()), std::vector<std::string>{"drawerSlide"});
  EXPECT_EQ(tree->GetSelection(), tree->GetRootItem());
  EXPECT_EQ(panel->GetAddButton()->GetLabel(), "Add Chain");
  EXPECT_FALSE(panel->GetRemoveButton()->IsEnabled());
}

// Names pass as UTF-8 both ways, whatever the C library's current encoding.
TEST_F(DofChainPanelTest, NonAsciiChainNameSurvivesSaveAndReloadInTheCLocale) {
  const char* current = std::setlocale(LC_ALL, nullptr);
  const std::string previous = current ? current : "C";
  std::setlocale(LC_ALL, "C");
  const wxString name = wxString::FromUTF8("T\xC3\xBCr");
  AddChainTo("Static", "cabinet", name);
  EXPECT_NE(door->GetDofChain(std::string("T\xC3\xBCr")), nullptr);
  EXPECT_TRUE(ChildNamed(tree, tree->GetRootItem(), name).IsOk());
  // A chain is read back only with a dof.
  Select(Folder(name, "DoFs"));
  AnswerDialog<DofDialog>([](DofDialog*) {});
  Send(panel->GetAddButton(), wxEVT_BUTTON);

  const std::string path = editor.Dir().File("umlaut.xml");
  ASSERT_TRUE(editor.View()->SaveScene(wxString::FromUTF8(path)));
  editor.Frame()->LoadScene(wxString::FromUTF8(path));
  std::setlocale(LC_ALL, previous.c_str());
  ShowDoor();
  EXPECT_NE(door->GetDofChain(std::string("T\xC3\xBCr")), nullptr);
  EXPECT_TRUE(ChildNamed(tree, tree->GetRootItem(), name).IsOk())
      << ::testing::PrintToString(ChildTexts(tree, tree->GetRootItem()));
}

}  // namespace
}  // namespace tessivotest
