#pragma once
// The "Tasks" page of the main frame's notebook: the task manager's tasks as a tree, each with
// its "Rules" folder and child tasks, each rule with its "Conditions" and "Results". Its buttons
// add, remove and edit rules, conditions and results through their dialogs; after each change
// the model's node tree is cleaned up and the page's tree rebuilt. The page holds no model data:
// items point at the model's objects, and the selection is kept as the object (or the folder and
// its owner) it shows, so it survives each rebuild. The last dialog of each kind lives on, hidden,
// until the next of its kind opens. A child window of the notebook. Raises no numbered message.
#include <wx/panel.h>
#include <wx/treebase.h>

#include "CopyPolicy.h"

class KestrumNode;
class NodeData;
class TaskRuleConditionDialog;
class TaskRuleDialog;
class TaskRuleResultDialog;
class wxButton;
class wxDialog;
class wxTreeCtrl;
class wxTreeEvent;

class TaskPanel : public wxPanel {
 public:
  enum { ID_TREE = 10001, ID_ADD = 10002, ID_REMOVE = 10003, ID_EDIT = 10004 };

  TaskPanel(wxWindow* parent, const wxSize& size);
  // A copy would share the panel's native window and the child windows wx deletes with it.
  VANTOR_NO_COPY_NO_MOVE(TaskPanel);

  // Rebuilds the "Tasks" tree from the task manager and selects the kept item again.
  void UpdateTaskTree();

  wxTreeCtrl* GetTree() const { return m_tree; }
  wxButton* GetAddButton() const { return m_add; }
  wxButton* GetRemoveButton() const { return m_remove; }
  wxButton* GetEditButton() const { return m_edit; }
  // The item's record, null for the root and the folders.
  NodeData* ItemData(const wxTreeItemId& item) const;

  void OnTreeSelChanged(wxTreeEvent& event);
  void OnAdd(wxCommandEvent& event);
  void OnRemove(wxCommandEvent& event);
  void OnEdit(wxCommandEvent& event);

 private:
  void createControls();
  void addTreeItems(KestrumNode* node, const wxTreeItemId& parent);
  void updateButtons(const wxTreeItemId& item);
  // Keeps what the item shows: its object, or its label and its parent's object.
  void keep(const wxTreeItemId& item);
  wxTreeItemId findKept(const wxTreeItemId& from) const;
  // The object of the item's record (rule, condition, result or task), null without one.
  KestrumNode* itemNode(const wxTreeItemId& item) const;
  // Runs the dialog modally; on OK cleans up the node tree and rebuilds.
  void runDialog(wxDialog* dialog);

  wxTreeCtrl* m_tree = nullptr;
  // Set while the tree's items are deleted: selection events then name items of removed objects.
  bool m_rebuilding = false;
  wxButton* m_add = nullptr;
  wxButton* m_remove = nullptr;
  wxButton* m_edit = nullptr;
  KestrumNode* m_keptNode = nullptr;
  wxString m_keptLabel;
  KestrumNode* m_keptOwner = nullptr;
  TaskRuleDialog* m_ruleDialog = nullptr;
  TaskRuleConditionDialog* m_conditionDialog = nullptr;
  TaskRuleResultDialog* m_resultDialog = nullptr;

  wxDECLARE_EVENT_TABLE();
};
