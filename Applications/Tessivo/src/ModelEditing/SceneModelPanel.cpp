/*
 * Shows the current scene model as two trees, one of objects and one of rules with their
 * conditions and results, and lets the user remove objects and add, edit or remove rule parts.
 * Both trees are rebuilt whole from the scene, and each item that stands for a model object
 * carries a NodeData record pointing to it. Those records can outlive a scene, so handlers check
 * the pointer with isLive before using the object. Changes go through modal dialogs or a deletion
 * mark, then a cleanup of the node tree, then a rebuild that selects by the remembered object or
 * name.
 */
#include "ModelEditing/SceneModelPanel.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/imaglist.h>
#include <wx/log.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/treectrl.h>

#include "Foundation/OSGHighlighter.h"
#include "ModelEditing/EditingDialogs.h"
#include "ModelEditing/ModelEdits.h"
#include "ModelEditing/RuleConditionDialog.h"
#include "ModelEditing/RuleDialog.h"
#include "ModelEditing/RuleResultDialog.h"
#include "Scene/MoveableObject.h"
#include "Scene/SceneModelRule.h"
#include "Scene/SceneModelRuleCondition.h"
#include "Scene/SceneModelRuleResult.h"
#include "Scene/StaticObject.h"
#include "Shell/CObjectPropWnd.h"
#include "Shell/GraphicsWindowWX.h"
#include "Shell/NodeData.h"
#include "Shell/NodeDataMap.h"
#include "Shell/SceneTreePanel.h"
#include "Shell/TreeReselect.h"
#include "Shell/wxSceneFrame.h"

namespace {

// The event table ties the trees and buttons to their handlers through these ids.
enum {
  ID_SCENE_OBJECT_TREE = 10001,
  ID_SCENE_ADD_OBJECT = 10002,
  ID_SCENE_REMOVE_OBJECT = 10003,
  ID_SCENE_EDIT_OBJECT = 10004,
  ID_SCENE_RULE_TREE = 10011,
  ID_SCENE_ADD_RULE = 10012,
  ID_SCENE_REMOVE_RULE = 10013,
  ID_SCENE_EDIT_RULE = 10014,
};

// The page's images, by index: blank, group, poi, poi set, moveable object, static object.
wxImageList* sceneImages() {
  auto* images = new wxImageList(22, 22, false);
  wxLogNull quiet;  // a missing icon leaves its slot blank
  for (const char* file : {"icons/blank.png", "icons/group.png", "icons/poi.png",
                           "icons/poiset.png", "icons/moveableobj.png", "icons/staticobj.png"}) {
    // An icon that fails to load or is not exactly 22 x 22 is replaced by an empty bitmap of that
    // size. Skipping it would shift the later images, and the trees refer to them by fixed index.
    wxBitmap bitmap(file, wxBITMAP_TYPE_PNG);
    images->Add(bitmap.IsOk() && bitmap.GetWidth() == 22 && bitmap.GetHeight() == 22
                    ? bitmap
                    : wxBitmap(22, 22));
  }
  return images;
}

// Both trees are 250 wide, as minimum and maximum agree, and at least 150 high with no upper
// limit.
wxTreeCtrl* sceneTree(wxWindow* parent, int id, const wxSize& size) {
  auto* tree = new wxTreeCtrl(parent, id, wxDefaultPosition, size,
                              wxTR_HAS_BUTTONS | wxTR_LINES_AT_ROOT | wxTR_SINGLE,
                              wxDefaultValidator, "treeCtrl");
  tree->SetMinSize(wxSize(250, 150));
  tree->SetMaxSize(wxSize(250, -1));
  // AssignImageList makes the tree the owner of the list, so each tree needs a list of its own.
  tree->AssignImageList(sceneImages());
  return tree;
}

// A boxed tree with its three buttons below it.
wxStaticBoxSizer* treeBox(wxWindow* parent, const wxString& caption, wxTreeCtrl* tree,
                          std::initializer_list<wxButton*> buttons) {
  auto* box = new wxStaticBoxSizer(wxVERTICAL, parent, caption);
  // Proportion 1 gives spare height to the tree; the button row keeps its own.
  box->Add(tree, 1, wxGROW | wxALL, 5);
  auto* row = new wxBoxSizer(wxHORIZONTAL);
  box->Add(row, 0, wxALIGN_CENTER_HORIZONTAL, 5);
  for (wxButton* button : buttons) row->Add(button, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
  return box;
}

wxButton* pageButton(wxWindow* parent, int id, const wxString& label) {
  return new wxButton(parent, id, label, wxDefaultPosition, wxDefaultSize, 0, wxDefaultValidator,
                      "button");
}

// Fills just one of the two fields, and readers test the moveable one first. The record goes to a
// tree item, and the tree deletes it together with that item.
NodeData* payload(StaticObject* object) {
  auto* data = new NodeData;
  if (MoveableObject* moveable = object->AsMoveableObject())
    data->m_moveableObject = moveable;
  else
    data->m_staticObject = object;
  return data;
}

// Null while there is no scene frame; callers must check.
CObjectPropWnd* propertyWindow() { return g_sceneFrame ? g_sceneFrame->m_propWnd : nullptr; }

// Null without a frame or graphics window, so selection also works with no view to highlight in.
OSGHighlighter* highlighter() {
  GraphicsWindowWX* view = g_sceneFrame ? g_sceneFrame->m_graphicsWindow : nullptr;
  return view ? view->GetHighlighter() : nullptr;
}

// The rule whose folder the item is, from the folder's parent item.
SceneModelRule* folderRule(wxTreeCtrl* tree, const wxTreeItemId& folder) {
  // The \"Conditions\" and \"Results\" folders carry no record themselves. Null when the parent
  // has none either, as for a direct child of the root.
  NodeData* data = ItemNodeData(tree, tree->GetItemParent(folder));
  return data ? data->m_sceneRule : nullptr;
}

// Compares addresses and does not look into the object, so a pointer to a node already deleted may
// be passed.
bool holds(SceneModelRule* rule, KestrumNode* object) {
  for (unsigned c = 0; c < rule->GetNumConditions(); ++c)
    if (rule->GetCondition(c) == object) return true;
  for (unsigned r = 0; r < rule->GetNumResults(); ++r)
    if (rule->GetResult(r) == object) return true;
  return false;
}

}  // namespace

wxIMPLEMENT_CLASS(SceneModelPanel, wxPanel);

// clang-format off
wxBEGIN_EVENT_TABLE(SceneModelPanel, wxPanel)
  EVT_TREE_SEL_CHANGED(ID_SCENE_OBJECT_TREE, SceneModelPanel::OnObjectSelChanged)
  EVT_TREE_SEL_CHANGED(ID_SCENE_RULE_TREE, SceneModelPanel::OnRuleSelChanged)
  EVT_BUTTON(ID_SCENE_ADD_OBJECT, SceneModelPanel::OnAddObject)
  EVT_BUTTON(ID_SCENE_REMOVE_OBJECT, SceneModelPanel::OnRemoveObject)
  EVT_BUTTON(ID_SCENE_EDIT_OBJECT, SceneModelPanel::OnEditObject)
  EVT_BUTTON(ID_SCENE_ADD_RULE, SceneModelPanel::OnAddRule)
  EVT_BUTTON(ID_SCENE_REMOVE_RULE, SceneModelPanel::OnRemoveRule)
  EVT_BUTTON(ID_SCENE_EDIT_RULE, SceneModelPanel::OnEditRule)
wxEND_EVENT_TABLE()
    // clang-format on

    SceneModelPanel::SceneModelPanel(wxWindow* parent, const wxSize& size)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, size, wxTAB_TRAVERSAL, "panel") {
  SetMinSize(wxSize(290, 230));
  // Must come before the sizer calls below, because it creates and sets the sizer they use.
  createControls();
  Layout();
  GetSizer()->Fit(this);
  GetSizer()->SetSizeHints(this);
  Centre();
}

// Builds the controls but leaves both trees empty; UpdateObjectTree and UpdateRuleTree fill them.
void SceneModelPanel::createControls() {
  auto* top = new wxBoxSizer(wxVERTICAL);
  m_objectTree = sceneTree(this, ID_SCENE_OBJECT_TREE, wxDefaultSize);
  m_addObjectButton = pageButton(this, ID_SCENE_ADD_OBJECT, "Add Object");
  m_removeObjectButton = pageButton(this, ID_SCENE_REMOVE_OBJECT, "Remove");
  m_editObjectButton = pageButton(this, ID_SCENE_EDIT_OBJECT, "Edit");
  top->Add(treeBox(this, "Scene Model Objects", m_objectTree,
                   {m_addObjectButton, m_removeObjectButton, m_editObjectButton}),
           1, wxGROW | wxALL, 5);
  m_ruleTree = sceneTree(this, ID_SCENE_RULE_TREE, wxSize(-1, 150));
  m_addRuleButton = pageButton(this, ID_SCENE_ADD_RULE, "Add Rule");
  m_removeRuleButton = pageButton(this, ID_SCENE_REMOVE_RULE, "Remove");
  m_editRuleButton = pageButton(this, ID_SCENE_EDIT_RULE, "Edit");
  top->Add(treeBox(this, "Scene Model Rules", m_ruleTree,
                   {m_addRuleButton, m_removeRuleButton, m_editRuleButton}),
           1, wxGROW | wxALL, 5);
  SetSizer(top);
}

// Remembers what the next rebuild should select. Both trees share this one memory. A null object
// leaves the name alone to decide, and an empty name with it means nothing is remembered.
void SceneModelPanel::keepSelection(KestrumNode* object, const wxString& name) {
  m_selectObject = object;
  m_selectName = name;
}

// Searches the current scene for the address: moveable objects, static objects, then rules with
// their conditions and results. Other kinds of node, such as chains, come out as not live, as does
// null or a missing scene. The object itself is not read, which is what makes the question
// possible for a stale record.
bool SceneModelPanel::isLive(KestrumNode* object) const {
  SceneModel* scene = modeledits::CurrentSceneModel();
  if (!scene || !object) return false;
  for (unsigned i = 0; i < scene->GetNumMoveableObjects(); ++i)
    if (scene->GetMoveableObject(i) == object) return true;
  for (unsigned i = 0; i < scene->GetNumStaticObjects(); ++i)
    if (scene->GetStaticObject(i) == object) return true;
  for (unsigned i = 0; i < scene->GetNumRules(); ++i) {
    SceneModelRule* rule = scene->GetRule(i);
    if (rule == object || holds(rule, object)) return true;
  }
  return false;
}

void SceneModelPanel::UpdateObjectTree() {
  // Item and record are forgotten before DeleteAllItems, which deletes the records; m_objectData
  // would otherwise point to freed memory.
  m_objectItem = wxTreeItemId();
  m_objectData = nullptr;
  m_objectTree->DeleteAllItems();
  const wxTreeItemId root = m_objectTree->AddRoot("Scene Objects", 1, -1);
  SceneModel* scene = modeledits::CurrentSceneModel();
  // With no objects the root stands alone. With at least one, both folders appear, even if one is
  // empty: two static objects still give a \"Moveable Objects\" folder.
  if (scene && scene->GetNumMoveableObjects() + scene->GetNumStaticObjects() > 0) {
    // OnRemoveObject compares the folder texts to choose its question, so a change here must be
    // made there too.
    const wxTreeItemId moveables = m_objectTree->AppendItem(root, "Moveable Objects", 1, -1);
    for (unsigned i = 0; i < scene->GetNumMoveableObjects(); ++i) {
      MoveableObject* object = scene->GetMoveableObject(i);
      m_objectTree->AppendItem(moveables, modeledits::FromModelName(object->GetName()), 4, 4,
                               payload(object));
    }
    const wxTreeItemId statics = m_objectTree->AppendItem(root, "Static Objects", 1, -1);
    for (unsigned i = 0; i < scene->GetNumStaticObjects(); ++i) {
      StaticObject* object = scene->GetStaticObject(i);
      m_objectTree->AppendItem(statics, modeledits::FromModelName(object->GetName()), 5, 5,
                               payload(object));
    }
  }
  // The selection handler runs inside and keeps the item and its record.
  m_objectItem = ReselectTreeItem(m_objectTree, m_selectObject, m_selectName);
  // Read again from the item returned, so that the members match the tree whether or not a
  // selection event ran.
  m_objectData = ItemNodeData(m_objectTree, m_objectItem);
  for (wxButton* button : {m_addObjectButton, m_removeObjectButton, m_editObjectButton})
    button->Hide();
  Layout();
}

void SceneModelPanel::UpdateRuleTree() {
  // New rules, conditions and results are linked to the node tree, and removed ones are gone,
  // before the tree takes pointers to them.
  KestrumNode::CleanUp();
  // As in the object tree, the pointers go before the records they refer to.
  m_ruleItem = wxTreeItemId();
  m_ruleData = nullptr;
  m_ruleTree->DeleteAllItems();
  const wxTreeItemId root = m_ruleTree->AddRoot("Scene Rules", 1, -1);
  if (SceneModel* scene = modeledits::CurrentSceneModel()) {
    for (unsigned i = 0; i < scene->GetNumRules(); ++i) {
      SceneModelRule* rule = scene->GetRule(i);
      auto* ruleData = new NodeData;
      // Each record in this tree sets one field: rule, condition or result. The buttons and the
      // edit and remove handlers tell the kinds apart by that field.
      ruleData->m_sceneRule = rule;
      const wxTreeItemId ruleItem =
          m_ruleTree->AppendItem(root, modeledits::FromModelName(rule->GetName()), 2, 2, ruleData);
      // Folders have no record, and OnAddRule and UpdateRuleButtons recognise them by these texts.
      // Their rule is found through the parent item.
      const wxTreeItemId conditions = m_ruleTree->AppendItem(ruleItem, "Conditions", 3, 3);
      for (unsigned c = 0; c < rule->GetNumConditions(); ++c) {
        auto* data = new NodeData;
        data->m_sceneRuleCondition = rule->GetCondition(c);
        m_ruleTree->AppendItem(
            conditions, modeledits::FromModelName(rule->GetCondition(c)->GetName()), 2, 2, data);
      }
      const wxTreeItemId results = m_ruleTree->AppendItem(ruleItem, "Results", 3, 3);
      for (unsigned r = 0; r < rule->GetNumResults(); ++r) {
        auto* data = new NodeData;
        data->m_sceneRuleResult = rule->GetResult(r);
        m_ruleTree->AppendItem(results, modeledits::FromModelName(rule->GetResult(r)->GetName()), 2,
                               2, data);
      }
    }
  }
  m_ruleItem = ReselectTreeItem(m_ruleTree, m_selectObject, m_selectName);
  m_ruleData = ItemNodeData(m_ruleTree, m_ruleItem);
  // Called here as well as in the selection handler, so the buttons fit the item even if selecting
  // it raised no event.
  UpdateRuleButtons(m_ruleItem, m_ruleData);
}

// The graphics of the selected object, or those of the whole scene when a folder, nothing or an
// outdated item is selected. Null without a scene.
osg::Group* SceneModelPanel::GetSelectedObjectNode() {
  SceneModel* scene = modeledits::CurrentSceneModel();
  if (!scene) return nullptr;
  KestrumNode* object = ModelObjectOf(m_objectData);
  // The liveness check comes before the object is asked for its graphics, since the record may
  // belong to a replaced scene.
  if (object && isLive(object)) {
    StaticObject* shown = m_objectData->m_moveableObject ? m_objectData->m_moveableObject
                                                         : m_objectData->m_staticObject;
    if (shown) return shown->GetOsgGraphics();
  }
  return scene->GetOsgSceneModelRoot();
}

// Brings the highlight and the property window in line with the new item. The old highlight goes
// first, so folders and outdated items end up with none.
void SceneModelPanel::OnObjectSelChanged(wxTreeEvent& event) {
  if (!event.GetItem().IsOk()) return;
  m_objectItem = event.GetItem();
  // The remembered selection is dropped at once and set again further down for a live object.
  // Selecting a folder therefore leaves nothing remembered.
  m_selectName.clear();
  m_selectObject = nullptr;
  m_objectData = ItemNodeData(m_objectTree, m_objectItem);
  OSGHighlighter* highlight = highlighter();
  if (highlight) highlight->SetVisible(false);
  StaticObject* object = nullptr;
  if (m_objectData)
    object = m_objectData->m_moveableObject ? m_objectData->m_moveableObject
                                            : m_objectData->m_staticObject;
  if (object && !isLive(object)) {
    // An item of a scene replaced since the last rebuild: shown as nothing, and the tree is
    // rebuilt once the selection event is over.
    object = nullptr;
    // Without its record the item is treated like a folder below, so its stale pointer does not
    // reach the property window.
    m_objectData = nullptr;
    CallAfter(&SceneModelPanel::UpdateObjectTree);
  }
  if (object && highlight) {
    highlight->SetVisible(true);
    highlight->SetNode(object->GetOsgGraphics());
  }
  CObjectPropWnd* window = propertyWindow();
  if (m_objectData) {
    for (wxButton* button : {m_addObjectButton, m_removeObjectButton, m_editObjectButton})
      button->Hide();
    // Remembered by address and name, so a later rebuild can select the same object again.
    if (object) keepSelection(object, modeledits::FromModelName(object->GetName()));
    if (window) {
      if (m_objectData->m_moveableObject)
        window->ShowMoveableObject(m_objectData->m_moveableObject);
      else if (m_objectData->m_staticObject)
        window->ShowStaticObject(m_objectData->m_staticObject);
      else
        window->HideAllPanels();
    }
  } else if (window) {
    // A folder or outdated item has no properties, so the panels of the former object are hidden.
    window->HideAllPanels();
  }
  if (!window) return;
  window->RefreshLayout();
  window->Refresh();
}

// Tracks the item and its record for the button handlers. Nothing is remembered for a rebuild
// here; OnAddRule passes the name of a new entry itself.
void SceneModelPanel::OnRuleSelChanged(wxTreeEvent& event) {
  if (!event.GetItem().IsOk()) return;
  m_ruleItem = event.GetItem();
  m_selectName.clear();
  m_selectObject = nullptr;
  m_ruleData = ItemNodeData(m_ruleTree, m_ruleItem);
  UpdateRuleButtons(m_ruleItem, m_ruleData);
}

// Sets the three buttons for the selected item. An item with a record can be edited and removed
// but not added to, while the root and the folders allow adding alone. For a condition the add
// button reads \"Add Condition\" but is disabled; it becomes usable on the \"Conditions\" folder
// above it.
void SceneModelPanel::UpdateRuleButtons(const wxTreeItemId& item, NodeData* data) {
  for (wxButton* button : {m_addRuleButton, m_removeRuleButton, m_editRuleButton}) button->Show();
  Layout();
  struct Row {
    bool add, removeAndEdit;
    const char *label, *addTip, *editTip, *removeTip;
  };
  // Starts with null tips. The cases that disable edit and remove leave them null.
  Row row{};
  if (data && data->m_sceneRule) {
    row = {false, true, "Add Rule", "Add a new Scene Rule", "Edit Scene Rule", "Remove Scene Rule"};
  } else if (data && data->m_sceneRuleCondition) {
    row = {false,
           true,
           "Add Condition",
           "Add a new Scene Rule Condition",
           "Edit Scene Rule Condition",
           "Remove Scene Rule Condition"};
  } else if (data && data->m_sceneRuleResult) {
    row = {false, true, "Add Result", "Add a new Scene Result", "Edit Resut", "Remove Result"};
  } else if (data || !item.IsOk()) {
    // No item, or a record of another kind: the buttons are shown but keep their former texts and
    // states.
    return;
  } else {
    const wxString label = m_ruleTree->GetItemText(item);
    // The root is excluded first because it has no parent to look up. A folder without a rule
    // above it gets a disabled add button.
    const bool ofRule = item != m_ruleTree->GetRootItem() && folderRule(m_ruleTree, item);
    if (item == m_ruleTree->GetRootItem() && label == "Scene Rules")
      row = {true, false, "Add Rule", "Add a new Scene Rule", nullptr, nullptr};
    else if (label == "Conditions")
      row = {ofRule, false, "Add Condition", "Add a new Scene Rule Condition", nullptr, nullptr};
    else if (label == "Results")
      row = {ofRule, false, "Add Result", "Add a new Scene Rule Result", nullptr, nullptr};
    else
      return;
  }
  m_addRuleButton->Enable(row.add);
  m_removeRuleButton->Enable(row.removeAndEdit);
  m_editRuleButton->Enable(row.removeAndEdit);
  m_addRuleButton->SetLabel(row.label);
  m_addRuleButton->SetToolTip(row.addTip);
  // A null tip leaves the former one in place.
  if (row.editTip) m_editRuleButton->SetToolTip(row.editTip);
  if (row.removeTip) m_removeRuleButton->SetToolTip(row.removeTip);
  // Laid out a second time because the new label can change the button's width, as from \"Add
  // Rule\" to \"Add Condition\".
  Layout();
}

// The former dialog is destroyed when the next one opens, not when it closes. That lets the caller
// still read the dialog's members after ShowModal returns. The other two dialog makers work the
// same way.
RuleDialog* SceneModelPanel::newRuleDialog() {
  if (m_ruleDialog) m_ruleDialog->Destroy();
  m_ruleDialog = new RuleDialog(this, "Rule Type", wxSize(176, 93));
  return m_ruleDialog;
}

RuleConditionDialog* SceneModelPanel::newConditionDialog() {
  if (m_conditionDialog) m_conditionDialog->Destroy();
  m_conditionDialog = new RuleConditionDialog(this, "Rule Condition Parameters", wxSize(320, 265));
  return m_conditionDialog;
}

RuleResultDialog* SceneModelPanel::newResultDialog() {
  if (m_resultDialog) m_resultDialog->Destroy();
  // The result dialog takes this size as its upper limit and shrinks below it when a type needs
  // fewer rows.
  m_resultDialog = new RuleResultDialog(this, "Rule Result Parameters", wxSize(320, 265));
  return m_resultDialog;
}

void SceneModelPanel::OnAddObject(wxCommandEvent&) {
  // The page adds no objects: scene objects are made in the scene tree.
}

void SceneModelPanel::OnEditObject(wxCommandEvent&) {
  // Objects are edited in the property window.
}

// Removes the selected object after asking. The order matters: drop its mapping, forget the
// selection, mark it for deletion, clean up, then rebuild the tree without it.
void SceneModelPanel::OnRemoveObject(wxCommandEvent&) {
  if (!m_objectItem.IsOk() || !m_objectData) return;
  StaticObject* object = m_objectData->m_moveableObject ? m_objectData->m_moveableObject
                                                        : m_objectData->m_staticObject;
  // A record from a replaced scene is not acted on; the rebuild replaces it with current ones.
  if (!object || !isLive(object)) {
    UpdateObjectTree();
    return;
  }
  const wxString folder = m_objectTree->GetItemText(m_objectTree->GetItemParent(m_objectItem));
  wxString question;
  if (folder == "Moveable Objects")
    question = "Are you sure you want to remove this Moveable Object?";
  else if (folder == "Static Objects")
    question = "Are you sure you want to remove this Static Object?";
  else
    return;
  if (TheAskUser().Message(this, question, "Confirm Removal", wxYES_NO | wxICON_QUESTION) !=
      wxID_YES)
    return;
  SceneTreePanel* sceneTree = g_sceneFrame ? g_sceneFrame->m_sceneTreePanel : nullptr;
  // The mapping is removed while the object still exists, since CleanUp may delete it.
  if (sceneTree && sceneTree->GetNodeMap()) sceneTree->GetNodeMap()->RemoveMapping(object);
  // Otherwise the rebuild would look for the address of the deleted object.
  keepSelection(nullptr, wxString());
  // This only marks the object; CleanUp then carries out the removal.
  object->SetToBeDeleted(false);
  KestrumNode::CleanUp();
  UpdateObjectTree();
}

// What is added depends on the selected item: a rule on the root, a condition or result on the
// matching folder of a rule. Cancelling a dialog returns early and leaves the tree as it was.
void SceneModelPanel::OnAddRule(wxCommandEvent&) {
  if (!m_ruleItem.IsOk()) return;
  SceneModel* scene = modeledits::CurrentSceneModel();
  if (!scene) return;
  const wxString label = m_ruleTree->GetItemText(m_ruleItem);
  wxString name;
  // The text alone would not do, because a rule may carry the same name; the item must also be the
  // root.
  if (label == "Scene Rules" && m_ruleItem == m_ruleTree->GetRootItem()) {
    RuleDialog* dialog = newRuleDialog();
    if (dialog->ShowModal() != wxID_OK || !dialog->m_rule) return;
    name = modeledits::FromModelName(dialog->m_rule->GetName());
  } else if (label == "Conditions" || label == "Results") {
    SceneModelRule* rule = folderRule(m_ruleTree, m_ruleItem);
    // This also stops a rule that happens to be named \"Conditions\": its parent is the root,
    // which has no record, so no rule is found.
    if (!rule) return;
    // The folder may belong to a rule of a replaced scene, so the rule is checked before a dialog
    // receives it.
    if (!isLive(rule)) {
      UpdateRuleTree();
      return;
    }
    if (label == "Conditions") {
      // Conditions need a chain in the scene, so the user is told before a dialog opens. Results
      // are not held to this.
      if (scene->GetNumDofChains() == 0) {
        modeledits::ShowError(
            this, "You need to have at least one DoF Chain in the Scene to create a Scene Rule");
        return;
      }
      RuleConditionDialog* dialog = newConditionDialog();
      dialog->m_rule = rule;
      if (dialog->ShowModal() != wxID_OK || !dialog->m_condition) return;
      name = modeledits::FromModelName(dialog->m_condition->GetName());
    } else {
      RuleResultDialog* dialog = newResultDialog();
      // Set before ShowModal, because the dialog's OK handler passes the rule on when it makes the
      // result. No SetResult call is made, so the dialog starts with its first type.
      dialog->m_rule = rule;
      if (dialog->ShowModal() != wxID_OK || !dialog->m_result) return;
      name = modeledits::FromModelName(dialog->m_result->GetName());
    }
  } else {
    return;
  }
  // The rebuild selects by the new entry's name alone: a condition or result named like one of
  // an earlier rule (names are index and type) leaves that earlier one selected.
  keepSelection(nullptr, name);
  // The rebuild runs CleanUp first, which links the new entry before the tree lists it.
  UpdateRuleTree();
}

// Opens the dialog that fits the record, preloaded with the existing object. The record is checked
// against the scene first, and an outdated one leads to a rebuild instead of a dialog.
void SceneModelPanel::OnEditRule(wxCommandEvent&) {
  if (!m_ruleData) return;
  KestrumNode* shown = ModelObjectOf(m_ruleData);
  if (!isLive(shown)) {
    UpdateRuleTree();
    return;
  }
  int answer = wxID_CANCEL;
  if (m_ruleData->m_sceneRule) {
    RuleDialog* dialog = newRuleDialog();
    // A preset rule is what sets editing apart from adding, where OnAddRule leaves it null.
    dialog->m_rule = m_ruleData->m_sceneRule;
    answer = dialog->ShowModal();
  } else if (m_ruleData->m_sceneRuleCondition) {
    RuleConditionDialog* dialog = newConditionDialog();
    dialog->SetCondition(m_ruleData->m_sceneRuleCondition);
    // Disabled after loading, so the condition's type stays as it is.
    dialog->m_typeChoice->Disable();
    answer = dialog->ShowModal();
  } else if (m_ruleData->m_sceneRuleResult) {
    RuleResultDialog* dialog = newResultDialog();
    // Loading comes first, as it selects the type. The disabled choice keeps that selection, and
    // the dialog's OK handler still reads the type from it.
    dialog->SetResult(m_ruleData->m_sceneRuleResult);
    dialog->m_typeChoice->Disable();
    answer = dialog->ShowModal();
  }
  // After a cancel nothing is rebuilt, so item and selection stay.
  if (answer != wxID_OK) return;
  KestrumNode::CleanUp();
  UpdateRuleTree();
}

// Serves rules, conditions and results alike; the record's field decides only the wording of the
// question. Folders and the root have no record and end at the first check.
void SceneModelPanel::OnRemoveRule(wxCommandEvent&) {
  KestrumNode* shown = ModelObjectOf(m_ruleData);
  if (!shown) return;
  const char* question = nullptr;
  if (m_ruleData->m_sceneRule)
    question = "Are you sure you want to remove this Scene Rule?";
  else if (m_ruleData->m_sceneRuleCondition)
    question = "Are you sure you want to remove this Scene Rule Condition?";
  else if (m_ruleData->m_sceneRuleResult)
    question = "Are you sure you want to remove this Scene Rule Result?";
  if (!question) return;
  // A record that outlived its scene is only dropped by the rebuild.
  const bool live = isLive(shown);
  // Testing live first means an outdated record raises no question and its object is not touched.
  if (live && TheAskUser().Message(this, question, "Confirm Removal", wxYES_NO | wxICON_QUESTION) ==
                  wxID_YES)
    shown->SetToBeDeleted(false);
  // From here on runs for either answer: after a No the tree is rebuilt too and the remembered
  // selection is dropped. The object must not be used any more, since CleanUp deletes what was
  // marked.
  KestrumNode::CleanUp();
  keepSelection(nullptr, wxString());
  UpdateRuleTree();
}
