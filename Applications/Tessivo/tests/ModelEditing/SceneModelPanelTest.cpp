// The Scene page on a private display over scenes built in the test: the content of its two
// trees, the rule buttons by the selected item, adding, editing and removing rules, conditions
// and results through the dialogs, and what the page does when the scene it shows was replaced
// behind its back.
#include <clocale>
#include <sstream>

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/treectrl.h>

#include "ModelEditing/ModelEdits.h"
#include "ModelEditing/RuleConditionDialog.h"
#include "ModelEditing/RuleDialog.h"
#include "ModelEditing/RuleResultDialog.h"
#include "ModelEditing/SceneModelPanel.h"
#include "RuleSceneFixture.h"
#include "Scene/SceneModelRule.h"
#include "Scene/SceneModelRuleCondition.h"
#include "Scene/SceneModelRuleResult.h"
#include "Shell/NodeData.h"
#include "Shell/TreeReselect.h"

namespace tessivotest {
namespace {

using Cond = SceneModelRuleCondition;
using Res = SceneModelRuleResult;

// The tree as text: label, normal and selected image, the record's slot (M moveable, S static,
// R rule, C condition, X result) and the children in braces.
void DumpItem(wxTreeCtrl* tree, const wxTreeItemId& item, std::ostringstream& out) {
  // An image index of -1 means that none is set, as for the selected image of the folders in
  // "(1/-1)".
  out << tree->GetItemText(item).utf8_string() << "(" << tree->GetItemImage(item) << "/"
      << tree->GetItemImage(item, wxTreeItemIcon_Selected) << ")";
  // The tests are independent rather than a chain of else branches, so a record with two slots
  // filled prints two letters and fails the comparison.
  if (const NodeData* data = ItemNodeData(tree, item)) {
    if (data->m_moveableObject) out << "M";
    if (data->m_staticObject) out << "S";
    if (data->m_sceneRule) out << "R";
    if (data->m_sceneRuleCondition) out << "C";
    if (data->m_sceneRuleResult) out << "X";
  }
  // An item without children gets no braces, so an empty folder prints like a leaf, for example
  // "Results(3/3)". Siblings follow each other without a separator.
  if (!tree->ItemHasChildren(item)) return;
  out << "{";
  wxTreeItemIdValue cookie;
  for (wxTreeItemId child = tree->GetFirstChild(item, cookie); child.IsOk();
       child = tree->GetNextChild(item, cookie))
    DumpItem(tree, child, out);
  out << "}";
}

// Turns the whole tree into one string, so a single comparison covers labels, images, record
// kinds, nesting and order.
std::string Dump(wxTreeCtrl* tree) {
  std::ostringstream out;
  DumpItem(tree, tree->GetRootItem(), out);
  return out.str();
}

// The item at the path of child indices below the root.
wxTreeItemId At(wxTreeCtrl* tree, std::initializer_list<unsigned> path) {
  // An empty path returns the root; {0, 1} is the second child of the root's first child.
  wxTreeItemId item = tree->GetRootItem();
  for (unsigned index : path) {
    // The parent is copied because item is overwritten in the walk, while the cookie is only good
    // for the parent it was obtained with.
    const wxTreeItemId parent = item;
    wxTreeItemIdValue cookie;
    item = tree->GetFirstChild(parent, cookie);
    // An index past the last child ends with an invalid item, which Select turns into a test
    // failure.
    for (unsigned i = 0; i < index && item.IsOk(); ++i) item = tree->GetNextChild(parent, cookie);
  }
  return item;
}

// Builds a fresh page for each test and drives it as a user would, by selecting items and sending
// button events. Questions and dialogs are answered by what was scripted before the press.
class SceneModelPanelTest : public RuleSceneTest {
 protected:
  void SetUp() override {
    RuleSceneTest::SetUp();
    // The page is a child window of the host's frame, which is why it is held by a raw pointer and
    // ended with Destroy. Its trees are filled only when a test calls the update methods.
    m_page = new SceneModelPanel(m_host.Frame(), wxSize(290, 630));
  }
  void TearDown() override {
    // The page goes before the base tear-down, which takes the simulation away from the library.
    // Pumping in between runs the events that are still queued.
    m_page->Destroy();
    m_host.Pump();
    RuleSceneTest::TearDown();
  }
  void Select(std::initializer_list<unsigned> path) {
    const wxTreeItemId item = At(m_page->m_ruleTree, path);
    // A failed ASSERT leaves only this helper, not the calling test, so the test goes on with the
    // old selection.
    ASSERT_TRUE(item.IsOk());
    m_page->m_ruleTree->SelectItem(item);
  }
  KestrumNode* Selected() {
    return ModelObjectOf(ItemNodeData(m_page->m_ruleTree, m_page->m_ruleTree->GetSelection()));
  }
  bool RootSelected() {
    return m_page->m_ruleTree->GetSelection() == m_page->m_ruleTree->GetRootItem();
  }
  // The event goes to the button directly, so its handler runs even when the button is hidden;
  // tests use this to reach handlers a user could not click.
  void Press(wxButton* button) { Send(button, wxEVT_BUTTON); }
  // Adds a rule through the page; the root is selected first.
  void AddRuleThroughThePage(int type) {
    // The add button acts on the selected item and is disabled on a rule, which is what the page
    // selects after an add. Going back to the root makes the press add a rule.
    m_page->m_ruleTree->SelectItem(m_page->m_ruleTree->GetRootItem());
    // The answer must be arranged before the press, because the press does not return until the
    // modal dialog has closed.
    AnswerDialog<RuleDialog>([type](RuleDialog* d) { d->m_typeChoice->SetSelection(type); });
    Press(m_page->m_addRuleButton);
  }
  // Fails when a modal dialog is up when the queued events run, and ends it.
  void RefuseAnyDialog() {
    // The queued call runs inside the dialog's own event loop if one opens, and otherwise at the
    // next Pump. Call this before the press and pump after it; without it an unexpected dialog
    // would block the test in ShowModal.
    wxTheApp->CallAfter([] {
      for (wxWindow* window : wxTopLevelWindows) {
        auto* dialog = dynamic_cast<wxDialog*>(window);
        if (!dialog || !dialog->IsModal()) continue;
        ADD_FAILURE() << "a dialog opened: " << dialog->GetTitle().utf8_string();
        dialog->EndModal(wxID_CANCEL);
      }
    });
  }

  SceneModelPanel* m_page = nullptr;
};

TEST_F(SceneModelPanelTest, ObjectTreeListsMoveablesAndStaticsWithTheirFolders) {
  struct Case {
    std::function<void()> build;
    const char* tree;
  };
  // The cases build on each other: each adds to the scene left by the one before, so "wall" stays
  // in the later trees. An empty scene has no folders, while the first object brings both, even if
  // one is empty.
  const Case cases[] = {
      {[] {}, "Scene Objects(1/-1)"},
      {[this] { AddStaticBox("wall", 0, 0, 0, 1, 1, 1, false); },
       "Scene Objects(1/-1){Moveable Objects(1/-1)Static Objects(1/-1){wall(5/5)S}}"},
      {[this] { AddMoveableBox("box", 1, 2, 0, 0.5, 0.2); },
       "Scene Objects(1/-1){Moveable Objects(1/-1){box(4/4)M}Static Objects(1/-1){wall(5/5)S}}"},
      {[this] { BuildDoor(); },
       "Scene Objects(1/-1){Moveable Objects(1/-1){box(4/4)Mdoor(4/4)M}Static Objects(1/-1)"
       "{wall(5/5)Sframe(5/5)S}}"},
      // Names pass as UTF-8 whatever the C library's encoding.
      {[this] { AddStaticBox("T\xC3\xBCr", 0, 9, 0, 1, 0.1, 1, false); },
       "Scene Objects(1/-1){Moveable Objects(1/-1){box(4/4)Mdoor(4/4)M}Static Objects(1/-1)"
       "{wall(5/5)Sframe(5/5)ST\xC3\xBCr(5/5)S}}"}};
  const char* locale = std::setlocale(LC_ALL, nullptr);
  // Copied because a later setlocale call may overwrite the string behind the returned pointer.
  const std::string saved = locale ? locale : "C";
  // The plain "C" locale is set so that a label conversion going through the C library would spoil
  // the two-byte letter in the last case.
  std::setlocale(LC_ALL, "C");
  for (const Case& c : cases) {
    c.build();
    Connect();
    m_page->UpdateObjectTree();
    EXPECT_EQ(Dump(m_page->m_objectTree), c.tree);
    for (wxButton* button :
         {m_page->m_addObjectButton, m_page->m_removeObjectButton, m_page->m_editObjectButton})
      EXPECT_FALSE(button->IsShown());
  }
  // The locale belongs to the whole process, so it is put back for the tests that follow.
  std::setlocale(LC_ALL, saved.c_str());
  // The selected object's graphics are what "Fit Scene" frames; the root frames the scene.
  EXPECT_EQ(m_page->GetSelectedObjectNode(), m_scene->GetOsgSceneModelRoot());
  m_page->m_objectTree->SelectItem(At(m_page->m_objectTree, {0, 1}));
  EXPECT_EQ(m_page->GetSelectedObjectNode(), m_door->GetOsgGraphics());
  // Shown again twice without touching the trees: the object, then the root.
  for (bool kept : {true, false}) {
    m_page->UpdateObjectTree();
    m_page->UpdateRuleTree();
    EXPECT_EQ(ModelObjectOf(m_page->m_objectData), kept ? m_door : nullptr);
  }
}

TEST_F(SceneModelPanelTest, ObjectRemovalAsksFirstAndTheOtherObjectButtonsChangeNothing) {
  BuildDoor();
  BuildDrawer();
  Connect();
  m_page->UpdateObjectTree();
  const std::string before = Dump(m_page->m_objectTree);
  m_page->m_objectTree->SelectItem(At(m_page->m_objectTree, {0, 1}));
  ASSERT_EQ(ModelObjectOf(m_page->m_objectData), m_drawer);
  // The hidden buttons still answer their events: adding and editing do nothing.
  Press(m_page->m_addObjectButton);
  Press(m_page->m_editObjectButton);
  // Scripted before the press, since the question is asked and answered while the handler runs.
  m_host.Asker().AnswerYes(false);
  Press(m_page->m_removeObjectButton);
  EXPECT_EQ(Dump(m_page->m_objectTree), before);
  EXPECT_EQ(m_scene->GetNumMoveableObjects(), 2u);
  // Exactly one question shows that the add and edit presses before it asked nothing.
  ASSERT_EQ(m_host.Asker().Questions().size(), 1u);
  EXPECT_EQ(m_host.Asker().Questions()[0].text,
            "Are you sure you want to remove this Moveable Object?");

  m_host.Asker().AnswerYes(true);
  Press(m_page->m_removeObjectButton);
  ASSERT_EQ(m_scene->GetNumMoveableObjects(), 1u);
  // The drawer's chain goes with the drawer, leaving the door's. The cabinet at its other end
  // stays in the scene.
  EXPECT_EQ(m_scene->GetNumDofChains(), 1u);
  EXPECT_EQ(Dump(m_page->m_objectTree),
            "Scene Objects(1/-1){Moveable Objects(1/-1){door(4/4)M}Static Objects(1/-1)"
            "{frame(5/5)Scabinet(5/5)S}}");
  EXPECT_EQ(m_page->m_objectTree->GetSelection(), m_page->m_objectTree->GetRootItem());

  // The tree was rebuilt, so the item is looked up anew; {1, 1} is the cabinet. The answer Yes
  // scripted above still holds for this question.
  m_page->m_objectTree->SelectItem(At(m_page->m_objectTree, {1, 1}));
  Press(m_page->m_removeObjectButton);
  EXPECT_EQ(m_host.Asker().Questions().back().text,
            "Are you sure you want to remove this Static Object?");
  EXPECT_EQ(m_scene->GetNumStaticObjects(), 1u);
}

TEST_F(SceneModelPanelTest, RuleTreeAndItsButtonsFollowTheSelectedItem) {
  BuildDoor();
  // This rule stays empty, to show that a rule lists its two folders even when they have no
  // entries.
  modeledits::AddRule(*m_scene, SceneModelRule::AppliesAlways);
  SceneModelRule* full = modeledits::AddRule(*m_scene, SceneModelRule::AppliesOnce);
  auto* condition = new Cond(Cond::DofChainIsActive);
  condition->SetElement(0, m_hinge);
  full->AddCondition(condition);
  auto* result = new Res(Res::DofChainDeactivate);
  result->SetElement(0, m_hinge);
  full->AddResult(result);
  // Before the first rebuild the buttons show their first labels.
  EXPECT_EQ(m_page->m_addRuleButton->GetLabel(), "Add Rule");
  m_page->UpdateRuleTree();
  EXPECT_EQ(Dump(m_page->m_ruleTree),
            "Scene Rules(1/-1){Rule_0(2/2)R{Conditions(3/3)Results(3/3)}"
            "Rule_1(2/2)R{Conditions(3/3){0_DofChainIsActive(2/2)C}"
            "Results(3/3){0_DofChainDeactivate(2/2)X}}}");
  EXPECT_TRUE(RootSelected());

  struct Case {
    std::vector<unsigned> path;  // empty: the root
    bool add, removeAndEdit;
    const char *label, *addTip, *editTip, *removeTip;
  };
  // The root and the folders allow adding only, the records allow removing and editing only. On a
  // record the disabled add button still carries the label of that record's kind, for example "Add
  // Condition" on a condition.
  const Case cases[] = {
      {{}, true, false, "Add Rule", "Add a new Scene Rule", nullptr, nullptr},
      {{1},
       false,
       true,
       "Add Rule",
       "Add a new Scene Rule",
       "Edit Scene Rule",
       "Remove Scene Rule"},
      {{1, 0}, true, false, "Add Condition", "Add a new Scene Rule Condition", nullptr, nullptr},
      {{1, 0, 0},
       false,
       true,
       "Add Condition",
       "Add a new Scene Rule Condition",
       "Edit Scene Rule Condition",
       "Remove Scene Rule Condition"},
      {{1, 1}, true, false, "Add Result", "Add a new Scene Rule Result", nullptr, nullptr},
      {{1, 1, 0},
       false,
       true,
       "Add Result",
       "Add a new Scene Result",
       "Edit Resut",
       "Remove Result"},
      {{0, 1}, true, false, "Add Result", "Add a new Scene Rule Result", nullptr, nullptr}};
  for (const Case& c : cases) {
    // The path is walked here by hand because At takes an initializer_list, which cannot be made
    // from the vector stored in the case.
    wxTreeItemId item = m_page->m_ruleTree->GetRootItem();
    for (unsigned index : c.path) {
      const wxTreeItemId parent = item;
      wxTreeItemIdValue cookie;
      item = m_page->m_ruleTree->GetFirstChild(parent, cookie);
      for (unsigned i = 0; i < index; ++i) item = m_page->m_ruleTree->GetNextChild(parent, cookie);
    }
    m_page->m_ruleTree->SelectItem(item);
    const std::string where = m_page->m_ruleTree->GetItemText(item).utf8_string();
    EXPECT_EQ(m_page->m_addRuleButton->IsEnabled(), c.add) << where;
    EXPECT_EQ(m_page->m_removeRuleButton->IsEnabled(), c.removeAndEdit) << where;
    EXPECT_EQ(m_page->m_editRuleButton->IsEnabled(), c.removeAndEdit) << where;
    EXPECT_EQ(m_page->m_addRuleButton->GetLabel(), c.label) << where;
    EXPECT_EQ(m_page->m_addRuleButton->GetToolTipText(), c.addTip) << where;
    // A null tip means that edit and remove are disabled for this item, so their tips are not
    // compared.
    if (c.editTip) {
      EXPECT_EQ(m_page->m_editRuleButton->GetToolTipText(), c.editTip) << where;
      EXPECT_EQ(m_page->m_removeRuleButton->GetToolTipText(), c.removeTip) << where;
    }
    EXPECT_EQ(m_page->m_removeRuleButton->GetLabel(), "Remove");
    EXPECT_EQ(m_page->m_editRuleButton->GetLabel(), "Edit");
  }
}

TEST_F(SceneModelPanelTest, AddingSelectsTheFirstItemOfTheNewNameAndRuleNamesNeverCollide) {
  BuildDoor();
  BuildDrawer();
  Connect();
  m_page->UpdateRuleTree();
  AddRuleThroughThePage(1);
  ASSERT_EQ(m_scene->GetNumRules(), 1u);
  SceneModelRule* first = m_scene->GetRule(0u);
  EXPECT_EQ(first->GetName(), "Rule_0");
  EXPECT_EQ(first->GetType(), SceneModelRule::AppliesOnce);
  EXPECT_EQ(Selected(), first);
  // The new rule is now selected, and a rule accepts no add of its own, so the button is off
  // although its label is unchanged.
  EXPECT_FALSE(m_page->m_addRuleButton->IsEnabled());
  EXPECT_EQ(m_page->m_addRuleButton->GetLabel(), "Add Rule");
  AddRuleThroughThePage(0);
  SceneModelRule* second = m_scene->GetRule(1u);
  EXPECT_EQ(second->GetName(), "Rule_1");

  // Conditions of the same index and type in two rules share their name: the rebuild selects the
  // first item of that name, so adding to the second rule selects the first rule's condition.
  for (unsigned rule : {0u, 1u}) {
    Select({rule, 0});
    EXPECT_TRUE(m_page->m_addRuleButton->IsEnabled());
    // Choose also sends the choice event, so the dialog adapts to the type before it is accepted.
    // The first chain stays selected, which gives the condition its object.
    AnswerDialog<RuleConditionDialog>(
        [](RuleConditionDialog* d) { Choose(d->m_typeChoice, Cond::DofChainIsActive); });
    Press(m_page->m_addRuleButton);
    SceneModelRule* owner = m_scene->GetRule(rule);
    ASSERT_EQ(owner->GetNumConditions(), 1u);
    EXPECT_EQ(owner->GetCondition(0u)->GetName(), "0_DofChainIsActive");
    EXPECT_EQ(Selected(), first->GetCondition(0u)) << rule;
  }
  // The same holds for results.
  for (unsigned rule : {0u, 1u}) {
    Select({rule, 1});
    // Only the first list is touched: the starting type of a new result takes a chain, and entry 1
    // is the slide.
    AnswerDialog<RuleResultDialog>([](RuleResultDialog* d) { Choose(d->m_firstChoice, 1); });
    Press(m_page->m_addRuleButton);
    SceneModelRule* owner = m_scene->GetRule(rule);
    ASSERT_EQ(owner->GetNumResults(), 1u);
    EXPECT_EQ(owner->GetResult(0u)->GetElement(0), m_slide);
    EXPECT_EQ(owner->GetResult(0u)->GetName(), first->GetResult(0u)->GetName());
    EXPECT_EQ(Selected(), first->GetResult(0u)) << rule;
  }

  // Rule_0 goes; the next rule is not named Rule_1 again.
  Select({0});
  m_host.Asker().AnswerYes(true);
  Press(m_page->m_removeRuleButton);
  ASSERT_EQ(m_scene->GetNumRules(), 1u);
  EXPECT_TRUE(RootSelected());
  AddRuleThroughThePage(0);
  ASSERT_EQ(m_scene->GetNumRules(), 2u);
  // One rule, "Rule_1", was left after the removal. A name made from the count of rules would have
  // been "Rule_1" a second time.
  EXPECT_EQ(m_scene->GetRule(1u)->GetName(), "Rule_2");
  EXPECT_EQ(Selected(), m_scene->GetRule(1u));
}

TEST_F(SceneModelPanelTest, ConditionsNeedAChainAndRemovalsAskAndRenumber) {
  // A box without any chain: enough for a result between moveables, but not for adding a condition
  // through the page.
  MoveableObject* box = AddMoveableBox("box", 1, 0, 0, 0.5, 0.2);
  SceneModelRule* rule = modeledits::AddRule(*m_scene, SceneModelRule::AppliesAlways);
  Connect();
  m_page->UpdateRuleTree();
  Select({0, 0});
  RefuseAnyDialog();
  Press(m_page->m_addRuleButton);
  // Runs the check queued by RefuseAnyDialog, which has not yet run if no dialog opened.
  m_host.Pump();
  ASSERT_FALSE(m_host.Asker().Messages().empty());
  EXPECT_EQ(m_host.Asker().Messages().back(),
            "Error: You need to have at least one DoF Chain in the Scene to create a Scene Rule");
  EXPECT_EQ(rule->GetNumConditions(), 0u);

  // Added to the rule directly, past the page's demand for a chain. The page learns of them only
  // through the UpdateRuleTree call below.
  for (int i = 0; i < 3; ++i) rule->AddCondition(new Cond(Cond::AlwaysTrue));
  auto* result = new Res(Res::MoveableCannotCollideWithMoveable);
  result->SetElement(0, box);
  result->SetElement(1, box);
  rule->AddResult(result);
  m_page->UpdateRuleTree();
  // No keeps everything, and the tree is rebuilt with its root selected.
  Select({0, 0, 0});
  m_host.Asker().AnswerYes(false);
  Press(m_page->m_removeRuleButton);
  EXPECT_EQ(rule->GetNumConditions(), 3u);
  EXPECT_TRUE(RootSelected());
  const auto& question = m_host.Asker().Questions().back();
  EXPECT_EQ(question.caption, "Confirm Removal");
  EXPECT_EQ(question.text, "Are you sure you want to remove this Scene Rule Condition?");
  // Yes removes the first of three; the others are numbered from 0 again.
  Select({0, 0, 0});
  m_host.Asker().AnswerYes(true);
  Press(m_page->m_removeRuleButton);
  ASSERT_EQ(rule->GetNumConditions(), 2u);
  // The remaining conditions were 1 and 2 and are now named 0_AlwaysTrue and 1_AlwaysTrue, so
  // names follow the position in the rule and change on removal.
  EXPECT_EQ(Dump(m_page->m_ruleTree),
            "Scene Rules(1/-1){Rule_0(2/2)R{Conditions(3/3){0_AlwaysTrue(2/2)C1_AlwaysTrue(2/2)C}"
            "Results(3/3){0_MoveableCannotCollideWithMoveable(2/2)X}}}");
  EXPECT_TRUE(RootSelected());
  EXPECT_TRUE(m_page->m_addRuleButton->IsEnabled());
  Select({0, 1, 0});
  // The answer Yes from the condition's removal still applies here.
  Press(m_page->m_removeRuleButton);
  EXPECT_EQ(m_host.Asker().Questions().back().text,
            "Are you sure you want to remove this Scene Rule Result?");
  EXPECT_EQ(rule->GetNumResults(), 0u);
}

TEST_F(SceneModelPanelTest, EditingOpensTheDialogWithItsTypeFixedAndSelectsTheRootAfter) {
  BuildDoor();
  BuildDrawer();
  SceneModelRule* rule = modeledits::AddRule(*m_scene, SceneModelRule::AppliesOnce);
  // The result starts on the hinge's dof with value 1.5, so both the new target and the new value
  // can be told from the old ones.
  auto* result = new Res(Res::DofSetParam_velocSpring);
  result->SetElement(0, m_hinge->GetDof(0));
  result->SetParam(0, 1.5);
  rule->AddResult(result);
  Connect();
  m_page->UpdateRuleTree();
  Select({0, 1, 0});
  bool typeFixed = true;
  // Starts empty, so the later comparison with "1.50000" fails if the dialog never opened;
  // typeFixed alone would not show that, as it starts out true.
  wxString shown;
  // Capturing by reference is sound because the answer runs during the press below, while these
  // locals still exist.
  AnswerDialog<RuleResultDialog>([&](RuleResultDialog* d) {
    typeFixed = !d->m_typeChoice->IsEnabled();
    shown = d->m_valueField->GetValue();
    Choose(d->m_firstChoice, 1);
    d->m_valueField->SetValue("0.75");
  });
  Press(m_page->m_editRuleButton);
  EXPECT_TRUE(typeFixed);
  EXPECT_EQ(shown, "1.50000");
  // The same result object now points at the slide's dof: choosing another chain in the dialog
  // also replaced the chosen dof, and OK changed the result in place.
  EXPECT_EQ(result->GetElement(0), m_slide->GetDof(0));
  EXPECT_DOUBLE_EQ(result->GetParam(0), 0.75);
  EXPECT_EQ(rule->GetNumResults(), 1u);
  EXPECT_TRUE(RootSelected());

  // Editing a rule sets the chosen type.
  Select({0});
  // SetSelection sends no event, which is enough here because the chosen type is taken when the
  // dialog is accepted.
  AnswerDialog<RuleDialog>([](RuleDialog* d) { d->m_typeChoice->SetSelection(0); });
  Press(m_page->m_editRuleButton);
  EXPECT_EQ(rule->GetType(), SceneModelRule::AppliesAlways);
  EXPECT_EQ(m_scene->GetNumRules(), 1u);
}

// The page's items still refer to objects of the old scene after the replacement. Each action must
// notice this before using such an object, and then fall back to the current scene or rebuild its
// tree.
TEST_F(SceneModelPanelTest, RecordsOfAReplacedSceneAreNeitherFollowedNorChanged) {
  BuildDoor();
  modeledits::AddRule(*m_scene, SceneModelRule::AppliesAlways);
  Connect();
  m_page->UpdateObjectTree();
  m_page->UpdateRuleTree();
  m_page->m_objectTree->SelectItem(At(m_page->m_objectTree, {0, 0}));
  ASSERT_EQ(m_page->GetSelectedObjectNode(), m_door->GetOsgGraphics());
  Select({0});
  // The editor's "New" replaces the scene while the page still shows the old one.
  m_sim->CreateSceneModel();
  // The fixture's pointer has to be fetched again, because the old scene is no longer the
  // simulation's.
  m_scene = m_sim->GetSceneModel();
  // The door's item is still selected in the tree, yet the answer is the root of the new scene.
  EXPECT_EQ(m_page->GetSelectedObjectNode(), m_scene->GetOsgSceneModelRoot());
  // Remembered so that the press on remove can be shown to ask nothing about a rule that is not in
  // the current scene.
  const std::size_t asked = m_host.Asker().Questions().size();
  Press(m_page->m_removeRuleButton);
  EXPECT_EQ(m_host.Asker().Questions().size(), asked);
  EXPECT_EQ(Dump(m_page->m_ruleTree), "Scene Rules(1/-1)");
  // Editing must not open a dialog for the old rule. The check is queued before the press and run
  // by the Pump after it.
  RefuseAnyDialog();
  Press(m_page->m_editRuleButton);
  m_host.Pump();
  // Selecting an object of the old scene shows nothing and rebuilds the tree.
  m_page->m_objectTree->SelectItem(At(m_page->m_objectTree, {1, 0}));
  EXPECT_EQ(m_page->m_objectData, nullptr);
  // The cleared record is visible at once, whereas the rebuilt tree is checked only after the
  // queued events have run.
  m_host.Pump();
  EXPECT_EQ(Dump(m_page->m_objectTree), "Scene Objects(1/-1)");
}

}  // namespace
}  // namespace tessivotest
