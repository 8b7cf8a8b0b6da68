// The POI set panel and its dialogs on the kitchen's door: sets and points are added, refused
// when their name is taken, edited, removed, and saved with the scene; the tree keeps its
// selection across rebuilds.
#include <clocale>
#include <fstream>
#include <sstream>
#include <string>

#include <wx/button.h>
#include <wx/textctrl.h>
#include <wx/treectrl.h>

#include "AnswerDialog.h"
#include "EditorSession.h"
#include "ModelEditing/PoiDialog.h"
#include "ModelEditing/PoiSetDialog.h"
#include "ModelEditing/PoiSetPanel.h"
#include "PanelHost.h"
#include "Scene/MoveableObject.h"
#include "Scene/ObjectPoi.h"
#include "Scene/ObjectPoiSet.h"
#include "Scene/SceneModel.h"
#include "Shell/CObjectPropWnd.h"
#include "Simulation/Simulation.h"
#include "TestSupport.h"

namespace tessivotest {
namespace {

void Select(PoiSetPanel* panel, const wxTreeItemId& item) { panel->GetTree()->SelectItem(item); }

wxTreeItemId Child(wxTreeCtrl* tree, const wxTreeItemId& parent, unsigned index) {
  wxTreeItemIdValue cookie;
  wxTreeItemId item = tree->GetFirstChild(parent, cookie);
  for (unsigned i = 0; i < index && item.IsOk(); ++i) item = tree->GetNextChild(parent, cookie);
  return item;
}

class PoiSetPanelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(editor.Start({"-s", "Data/SceneModels/Kitchen.xml"}));
    scene = editor.Frame()->GetSimulation()->GetSceneModel();
    door = scene->GetMoveableObject(0);
    editor.Frame()->m_propWnd->ShowMoveableObject(door);
    panel = editor.Frame()->m_propWnd->GetPoiSetPanel();
    tree = panel->GetTree();
  }
  void AddSet(const wxString& name) {
    Select(panel, tree->GetRootItem());
    AnswerDialog<PoiSetDialog>([name](PoiSetDialog* d) { d->GetNameField()->SetValue(name); });
    Send(panel->GetAddButton(), wxEVT_BUTTON);
  }
  // Adds a point to the selected set with the proposed name, or `name` when given.
  void AddPoi(const wxString& name, double x, const wxString& radius) {
    AnswerDialog<PoiDialog>([=](PoiDialog* d) {
      proposed = d->GetNameField()->GetValue();
      if (!name.empty()) d->GetNameField()->SetValue(name);
      d->GetValueField(0)->SetValue(wxString::Format("%g", x));
      d->GetValueField(3)->SetValue(radius);
    });
    Send(panel->GetAddButton(), wxEVT_BUTTON);
  }

  EditorSession editor;
  YesNoAskUser asker;
  SceneModel* scene = nullptr;
  MoveableObject* door = nullptr;
  PoiSetPanel* panel = nullptr;
  wxTreeCtrl* tree = nullptr;
  wxString proposed;
};

TEST_F(PoiSetPanelTest, AddsSetsAndPointsRefusesTakenNamesAndSavesThem) {
  const unsigned sets = door->GetNumPoiSets();
  EXPECT_EQ(tree->GetChildrenCount(tree->GetRootItem(), false), sets);
  EXPECT_EQ(panel->GetAddButton()->GetLabel(), "Add POI Set");
  EXPECT_FALSE(panel->GetRemoveButton()->IsEnabled());
  EXPECT_FALSE(panel->GetEditButton()->IsEnabled());

  // The proposed set name counts the object's sets.
  wxString proposedSet;
  AnswerDialog<PoiSetDialog>([&](PoiSetDialog* d) {
    proposedSet = d->GetNameField()->GetValue();
    d->GetNameField()->SetValue("Door_poiSet1");
  });
  Send(panel->GetAddButton(), wxEVT_BUTTON);
  EXPECT_EQ(proposedSet, wxString::Format("%s_poiSet%u", door->GetName(), sets + 1));
  ObjectPoiSet* set = door->GetPoiSet("Door_poiSet1");
  ASSERT_NE(set, nullptr);
  // A taken set name is refused and nothing is added.
  AddSet("Door_poiSet1");
  EXPECT_EQ(door->GetNumPoiSets(), sets + 1);
  ASSERT_EQ(asker.Messages().size(), 1u);
  EXPECT_EQ(asker.Messages()[0], "Error: A POI Set with this name\nalready exists");

  Select(panel, Child(tree, tree->GetRootItem(), sets));
  EXPECT_EQ(panel->GetAddButton()->GetLabel(), "Add POI");
  for (int i = 1; i <= 3; ++i) {
    AddPoi("", 0.1 * i, "0.05");
    EXPECT_EQ(proposed, wxString::Format("effector%i", i));
  }
  ASSERT_EQ(set->GetNumPois(), 3u);
  // The selection stays on the set through each rebuild.
  EXPECT_EQ(panel->ItemSet(tree->GetSelection()), set);
  // Another object's tree keeps nothing of the door's; back on the door the root is selected.
  StaticObject* other = scene->GetStaticObject(0);
  ASSERT_TRUE(panel->SetObject(other));
  EXPECT_EQ(tree->GetSelection(), tree->GetRootItem());
  EXPECT_EQ(panel->GetAddButton()->GetLabel(), "Add POI Set");
  EXPECT_FALSE(panel->SetObject(nullptr));
  EXPECT_EQ(panel->GetObject(), other);
  ASSERT_TRUE(panel->SetObject(door));
  EXPECT_EQ(tree->GetSelection(), tree->GetRootItem());
  Select(panel, Child(tree, tree->GetRootItem(), sets));
  AddPoi("effector2", 9, "1");
  EXPECT_EQ(set->GetNumPois(), 3u);
  EXPECT_EQ(asker.Messages().back(), "Error: A POI with this name\nalready exists");
  ObjectPoi* third = set->GetPoi("effector3");
  EXPECT_NEAR(third->GetPosRelPtr()[0], 0.3, 1e-12);
  EXPECT_EQ(*third->GetAttribute(ObjectPoi::A_Radius), 0.05);

  // Fields: letters give the start values, a number followed by letters gives the number.
  AddPoi("odd", 0, "abc");
  ObjectPoi* odd = set->GetPoi("odd");
  ASSERT_NE(odd, nullptr);
  EXPECT_EQ(*odd->GetAttribute(ObjectPoi::A_Radius), 0.01);

  // The points move with the door.
  door->Update();
  const double before = third->GetPosAbsPtr()[2];
  double p[3];
  door->GetPosition(p);
  door->SetPosition(p[0], p[1], p[2] + 1.0);
  door->CopyTransformationToOdeBody();
  door->Update();
  EXPECT_NEAR(third->GetPosAbsPtr()[2], before + 1.0, 1e-9);

  vantor::test::ScopedWorkDir dir;
  ASSERT_TRUE(scene->SaveXML(dir.File("saved.xml")));
  std::ifstream in(dir.File("saved.xml"));
  std::stringstream text;
  text << in.rdbuf();
  EXPECT_NE(text.str().find("Door_poiSet1"), std::string::npos);
  EXPECT_NE(text.str().find("effector3"), std::string::npos);
  EXPECT_NE(text.str().find("radius=\"0.05"), std::string::npos) << text.str();
}

TEST_F(PoiSetPanelTest, EditsAndRemovalsKeepTheNeighbourSelected) {
  AddSet("left");
  AddSet("right");
  ObjectPoiSet* left = door->GetPoiSet("left");
  const unsigned sets = door->GetNumPoiSets();
  Select(panel, Child(tree, tree->GetRootItem(), sets - 2));
  AddPoi("", 0.25, "0.1");
  AddPoi("", 0, "0.1");
  ASSERT_EQ(left->GetNumPois(), 2u);

  // Editing a point shows five decimals and keeps its name.
  tree->Expand(Child(tree, tree->GetRootItem(), sets - 2));
  Select(panel, Child(tree, Child(tree, tree->GetRootItem(), sets - 2), 0));
  EXPECT_FALSE(panel->GetAddButton()->IsEnabled());
  EXPECT_EQ(panel->GetAddButton()->GetLabel(), "Add POI");
  AnswerDialog<PoiDialog>([](PoiDialog* d) {
    EXPECT_EQ(d->GetValueField(0)->GetValue(), "0.25000");
    EXPECT_EQ(d->GetValueField(3)->GetValue(), "0.10000");
    EXPECT_FALSE(d->GetNameField()->IsEnabled());
    d->GetValueField(1)->SetValue("2.5m");
  });
  Send(panel->GetEditButton(), wxEVT_BUTTON);
  EXPECT_EQ(left->GetPoi(0u)->GetPosRelPtr()[1], 2.5);
  EXPECT_EQ(left->GetPoi(0u)->GetName(), "effector1");

  // Renaming a set to its own name works, to another set's name is refused.
  Select(panel, Child(tree, tree->GetRootItem(), sets - 2));
  AnswerDialog<PoiSetDialog>(
      [](PoiSetDialog* d) { EXPECT_EQ(d->GetNameField()->GetValue(), "left"); });
  Send(panel->GetEditButton(), wxEVT_BUTTON);
  AnswerDialog<PoiSetDialog>([](PoiSetDialog* d) { d->GetNameField()->SetValue("right"); });
  Send(panel->GetEditButton(), wxEVT_BUTTON);
  EXPECT_EQ(left->GetName(), "left");
  EXPECT_EQ(asker.Messages().back(), "Error: A POI Set with this name\nalready exists");

  // A name outside ASCII typed in the C locale reaches the model as UTF-8 and shows as typed.
  const char* locale = std::setlocale(LC_ALL, nullptr);
  const std::string savedLocale = locale ? locale : "C";
  std::setlocale(LC_ALL, "C");
  Select(panel, Child(tree, tree->GetRootItem(), sets - 1));
  AnswerDialog<PoiSetDialog>(
      [](PoiSetDialog* d) { d->GetNameField()->SetValue(wxString::FromUTF8("Gri\xC3\x9F")); });
  Send(panel->GetEditButton(), wxEVT_BUTTON);
  std::setlocale(LC_ALL, savedLocale.c_str());
  ObjectPoiSet* right = door->GetPoiSet("Gri\xC3\x9F");
  ASSERT_NE(right, nullptr);
  EXPECT_EQ(tree->GetItemText(tree->GetSelection()), wxString::FromUTF8("Gri\xC3\x9F"));
  EXPECT_EQ(panel->ItemSet(tree->GetSelection()), right);

  // No keeps the point but still moves the selection to its set (it was the first point).
  Select(panel, Child(tree, Child(tree, tree->GetRootItem(), sets - 2), 0));
  asker.AnswerYes(false);
  Send(panel->GetRemoveButton(), wxEVT_BUTTON);
  EXPECT_EQ(left->GetNumPois(), 2u);
  EXPECT_EQ(panel->ItemSet(tree->GetSelection()), left);
  EXPECT_EQ(asker.Questions().back().caption, "Confirm Removal");
  EXPECT_EQ(asker.Questions().back().text, "Are you sure you want to remove this POI?");

  // Yes on the second set removes it; the first set is selected after the rebuild.
  asker.AnswerYes(true);
  Select(panel, Child(tree, tree->GetRootItem(), sets - 1));
  Send(panel->GetRemoveButton(), wxEVT_BUTTON);
  EXPECT_EQ(door->GetPoiSet("Gri\xC3\x9F"), nullptr);
  EXPECT_EQ(panel->ItemSet(tree->GetSelection()), left);
  // Removing a set takes its points with it.
  Send(panel->GetRemoveButton(), wxEVT_BUTTON);
  EXPECT_EQ(door->GetPoiSet("left"), nullptr);
  EXPECT_EQ(door->GetNumPoiSets(), sets - 2);
}

}  // namespace
}  // namespace tessivotest
