#include "ModelEditing/TaskPanel.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/treectrl.h>

#include "Foundation/KestrumNode.h"
#include "ModelEditing/EditingDialogs.h"
#include "ModelEditing/ModelEdits.h"
#include "ModelEditing/TaskEdits.h"
#include "ModelEditing/TaskRuleConditionDialog.h"
#include "ModelEditing/TaskRuleDialog.h"
#include "ModelEditing/TaskRuleResultDialog.h"
#include "ModelEditing/TreeIcons.h"
#include "Shell/AskUser.h"
#include "Shell/NodeData.h"
#include "Shell/TreeReselect.h"
#include "Simulation/Tasks/Task.h"
#include "Simulation/Tasks/TaskManager.h"
#include "Simulation/Tasks/TaskRule.h"
#include "Simulation/Tasks/TaskRuleCondition.h"
#include "Simulation/Tasks/TaskRuleResult.h"

namespace {

NodeData* taskItemData(Task* task, TaskRule* rule, TaskRuleCondition* condition,
                       TaskRuleResult* result) {
  NodeData* data = new NodeData;
  data->m_task = task;
  data->m_taskRule = rule;
  data->m_taskRuleCondition = condition;
  data->m_taskRuleResult = result;
  return data;
}

}  // namespace

TaskPanel::TaskPanel(wxWindow* parent, const wxSize& size)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, size, wxTAB_TRAVERSAL, "panel") {
  createControls();
  GetSizer()->Fit(this);
  GetSizer()->SetSizeHints(this);
  Centre();
}

void TaskPanel::createControls() {
  SetMinSize(wxSize(290, 490));
  SetMaxSize(wxSize(290, -1));
  auto* top = new wxBoxSizer(wxVERTICAL);
  SetSizer(top);
  auto* box = new wxStaticBoxSizer(wxVERTICAL, this, "Tasks");
  top->Add(box, 1, wxEXPAND | wxALL, 5);
  m_tree = new wxTreeCtrl(this, ID_TREE, wxDefaultPosition, wxSize(250, 100),
                          wxTR_HAS_BUTTONS | wxTR_LINES_AT_ROOT | wxTR_SINGLE);
  m_tree->SetMinSize(wxSize(250, 100));
  box->Add(m_tree, 1, wxEXPAND | wxALL, 5);
  auto* row = new wxBoxSizer(wxHORIZONTAL);
  box->Add(row, 0, wxALIGN_CENTER_HORIZONTAL);
  m_add = new wxButton(this, ID_ADD, "Add Task Rule");
  m_remove = new wxButton(this, ID_REMOVE, "Remove");
  m_edit = new wxButton(this, ID_EDIT, "Edit");
  for (wxButton* button : {m_add, m_remove, m_edit})
    row->Add(button, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
  m_tree->AssignImageList(modeledits::LoadTreeIcons(
      {"icons/blank.png", "icons/group.png", "icons/poi.png", "icons/poiset.png"}));
  UpdateTaskTree();
}

NodeData* TaskPanel::ItemData(const wxTreeItemId& item) const { return ItemNodeData(m_tree, item); }

KestrumNode* TaskPanel::itemNode(const wxTreeItemId& item) const {
  return ModelObjectOf(ItemData(item));
}

void TaskPanel::UpdateTaskTree() {
  m_rebuilding = true;
  m_tree->DeleteAllItems();
  m_rebuilding = false;
  const wxTreeItemId root = m_tree->AddRoot("Tasks", 1);
  TaskManager* tasks = modeledits::CurrentTaskManager();
  if (tasks && tasks->GetRootTask()) addTreeItems(tasks->GetRootTask(), root);
  Layout();
  Refresh();
  wxTreeItemId kept = findKept(root);
  if (!kept.IsOk()) kept = root;
  keep(kept);
  m_tree->SelectItem(kept);
  m_tree->Expand(kept);
  updateButtons(kept);
}

void TaskPanel::addTreeItems(KestrumNode* node, const wxTreeItemId& parent) {
  if (Task* task = node->AsTask()) {
    const wxTreeItemId item =
        m_tree->AppendItem(parent, modeledits::FromModelName(task->GetName()), 2, -1,
                           taskItemData(task, nullptr, nullptr, nullptr));
    const wxTreeItemId rules = m_tree->AppendItem(item, "Rules", 3);
    for (unsigned i = 0; i < task->GetNumChildrenTasks(); ++i)
      addTreeItems(task->GetChildTask(i), item);
    for (unsigned i = 0; i < task->GetNumRules(); ++i) addTreeItems(task->GetRule(i), rules);
  } else if (TaskRule* rule = node->AsTaskRule()) {
    const wxTreeItemId item =
        m_tree->AppendItem(parent, modeledits::FromModelName(rule->GetName()), 2, -1,
                           taskItemData(nullptr, rule, nullptr, nullptr));
    const wxTreeItemId conditions = m_tree->AppendItem(item, "Conditions", 3);
    const wxTreeItemId results = m_tree->AppendItem(item, "Results", 3);
    for (unsigned i = 0; i < rule->GetNumConditions(); ++i)
      addTreeItems(rule->GetCondition(i), conditions);
    for (unsigned i = 0; i < rule->GetNumResults(); ++i) addTreeItems(rule->GetResult(i), results);
  } else if (TaskRuleCondition* condition = node->AsTaskRuleCondition()) {
    m_tree->AppendItem(parent, modeledits::FromModelName(condition->GetName()), 2, -1,
                       taskItemData(nullptr, nullptr, condition, nullptr));
  } else if (TaskRuleResult* result = node->AsTaskRuleResult()) {
    m_tree->AppendItem(parent, modeledits::FromModelName(result->GetName()), 2, -1,
                       taskItemData(nullptr, nullptr, nullptr, result));
  }
}

void TaskPanel::keep(const wxTreeItemId& item) {
  m_keptNode = itemNode(item);
  m_keptLabel = item.IsOk() && !m_keptNode ? m_tree->GetItemText(item) : wxString();
  const wxTreeItemId parent =
      item.IsOk() && !m_keptNode ? m_tree->GetItemParent(item) : wxTreeItemId();
  m_keptOwner = parent.IsOk() ? itemNode(parent) : nullptr;
}

wxTreeItemId TaskPanel::findKept(const wxTreeItemId& from) const {
  if (m_keptNode) return FindTreeItemByObject(m_tree, from, m_keptNode);
  if (m_keptLabel.empty()) return wxTreeItemId();
  // A folder ("Rules", "Conditions", "Results") is found by its label below its owner's item.
  wxTreeItemIdValue cookie;
  for (wxTreeItemId child = m_tree->GetFirstChild(from, cookie); child.IsOk();
       child = m_tree->GetNextChild(from, cookie)) {
    if (!itemNode(child) && itemNode(from) == m_keptOwner &&
        m_tree->GetItemText(child) == m_keptLabel)
      return child;
    const wxTreeItemId below = findKept(child);
    if (below.IsOk()) return below;
  }
  return wxTreeItemId();
}

void TaskPanel::updateButtons(const wxTreeItemId& item) {
  if (!item.IsOk()) return;
  const wxTreeItemId parent = m_tree->GetItemParent(item);
  const modeledits::ChainButtons b = taskedits::TaskButtons(
      itemNode(item), m_tree->GetItemText(item), parent.IsOk() ? itemNode(parent) : nullptr);
  modeledits::ApplyChainButtons(b, m_add, m_remove, m_edit);
  Layout();
}

void TaskPanel::OnTreeSelChanged(wxTreeEvent& event) {
  const wxTreeItemId item = event.GetItem();
  if (m_rebuilding || !item.IsOk()) return;
  keep(item);
  updateButtons(item);
}

void TaskPanel::runDialog(wxDialog* dialog) {
  if (dialog->ShowModal() != wxID_OK) return;
  KestrumNode::CleanUp();
  UpdateTaskTree();
}

void TaskPanel::OnAdd(wxCommandEvent&) {
  const wxTreeItemId item = m_tree->GetSelection();
  if (!item.IsOk()) return;
  KestrumNode* node = itemNode(item);
  wxString label = m_tree->GetItemText(item);
  KestrumNode* owner = nullptr;
  if (node && (node->AsTaskRuleCondition() || node->AsTaskRuleResult())) {
    // A condition or result item adds to its own rule, as its folder does.
    owner = node->GetNodeParent();
    label = node->AsTaskRuleCondition() ? "Conditions" : "Results";
  } else if (!node && item != m_tree->GetRootItem()) {
    owner = itemNode(m_tree->GetItemParent(item));
  }
  if (!owner) return;
  if (label == "Rules" && owner->AsTask()) {
    delete m_ruleDialog;
    m_ruleDialog = new TaskRuleDialog(this, "Task Rule Parameters", wxSize(260, 130));
    m_ruleDialog->SetTask(owner->AsTask());
    runDialog(m_ruleDialog);
  } else if (label == "Conditions" && owner->AsTaskRule()) {
    delete m_conditionDialog;
    m_conditionDialog =
        new TaskRuleConditionDialog(this, "Task Condition Parameters", wxSize(368, 263));
    m_conditionDialog->SetRule(owner->AsTaskRule());
    runDialog(m_conditionDialog);
  } else if (label == "Results" && owner->AsTaskRule()) {
    delete m_resultDialog;
    m_resultDialog =
        new TaskRuleResultDialog(this, "Task Rule Result Parameters", wxSize(280, 311));
    m_resultDialog->SetRule(owner->AsTaskRule());
    runDialog(m_resultDialog);
  }
}

void TaskPanel::OnRemove(wxCommandEvent&) {
  const wxTreeItemId item = m_tree->GetSelection();
  if (!item.IsOk()) return;
  const NodeData* data = ItemData(item);
  KestrumNode* removed = nullptr;
  wxString what;
  if (data && data->m_taskRule) {
    removed = data->m_taskRule;
    what = "Task Rule";
  } else if (data && data->m_taskRuleCondition) {
    removed = data->m_taskRuleCondition;
    what = "Task Rule Condition";
  } else if (data && data->m_taskRuleResult) {
    removed = data->m_taskRuleResult;
    what = "Task Rule Result";
  }
  if (removed) {
    const int answer = TheAskUser().Message(
        this, "Are you sure you want to remove this " + what + "?", "Confirm Removal", wxYES_NO);
    if (answer == wxID_YES) removed->SetToBeDeleted(false);
    KestrumNode::CleanUp();
  }
  wxTreeItemId next = m_tree->GetNextSibling(item);
  if (!next.IsOk()) next = m_tree->GetItemParent(item);
  keep(next.IsOk() ? next : m_tree->GetRootItem());
  UpdateTaskTree();
}

void TaskPanel::OnEdit(wxCommandEvent&) {
  const NodeData* data = ItemData(m_tree->GetSelection());
  if (!data) return;
  if (data->m_taskRule) {
    delete m_ruleDialog;
    m_ruleDialog = new TaskRuleDialog(this, "Task Rule Parameters", wxSize(260, 130));
    m_ruleDialog->SetRule(data->m_taskRule);
    runDialog(m_ruleDialog);
  } else if (TaskRuleCondition* condition = data->m_taskRuleCondition) {
    delete m_conditionDialog;
    m_conditionDialog =
        new TaskRuleConditionDialog(this, "Task Condition Parameters", wxSize(368, 263));
    m_conditionDialog->SetCondition(condition);
    KestrumNode* parent = condition->GetNodeParent();
    m_conditionDialog->SetRule(parent ? parent->AsTaskRule() : nullptr);
    m_conditionDialog->GetTypeChoice()->Disable();
    runDialog(m_conditionDialog);
  } else if (TaskRuleResult* result = data->m_taskRuleResult) {
    delete m_resultDialog;
    m_resultDialog =
        new TaskRuleResultDialog(this, "Task Rule Result Parameters", wxSize(280, 311));
    m_resultDialog->SetResult(result);
    KestrumNode* parent = result->GetNodeParent();
    m_resultDialog->SetRule(parent ? parent->AsTaskRule() : nullptr);
    m_resultDialog->GetTypeChoice()->Disable();
    runDialog(m_resultDialog);
  }
}

// clang-format off
wxBEGIN_EVENT_TABLE(TaskPanel, wxPanel)
  EVT_TREE_SEL_CHANGED(TaskPanel::ID_TREE, TaskPanel::OnTreeSelChanged)
  EVT_BUTTON(TaskPanel::ID_ADD, TaskPanel::OnAdd)
  EVT_BUTTON(TaskPanel::ID_REMOVE, TaskPanel::OnRemove)
  EVT_BUTTON(TaskPanel::ID_EDIT, TaskPanel::OnEdit)
wxEND_EVENT_TABLE()
    // clang-format on
