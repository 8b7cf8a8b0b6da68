#pragma once
// The "Scene" page of the main frame's notebook: the current scene model's moveable and static
// objects in one tree and its rules with their conditions and results in another. Selecting an
// object highlights it in the 3-D view and shows its panels in the property window; the rule
// buttons add, edit and remove rules, conditions and results through the rule, condition and
// result dialogs, which write straight into the scene model. The page holds no model data: every
// item carries a NodeData record pointing at what it shows, both trees are rebuilt from the
// model after each change, and the selection is found again by the model object it showed.
// A child window of the notebook, owned by the toolkit's window tree; it owns the last dialog of
// each kind it opened. Raises no numbered message itself.
#include "CopyPolicy.h"

#include <wx/panel.h>
#include <wx/treebase.h>

class KestrumNode;
class NodeData;
class RuleConditionDialog;
class RuleDialog;
class RuleResultDialog;
class SceneModel;
class wxButton;
class wxTreeCtrl;
class wxTreeEvent;
namespace osg {
class Group;
}

class SceneModelPanel : public wxPanel {
 public:
  SceneModelPanel(wxWindow* parent, const wxSize& size);
  // A copy would share the panel's native window and the child windows wx deletes with it.
  VANTOR_NO_COPY_NO_MOVE(SceneModelPanel);

  // Rebuild one tree each from the scene model and select the kept object (else the root).
  void UpdateObjectTree();
  void UpdateRuleTree();
  // The graphics group of the object selected in the object tree, else the scene model's root
  // group; null without a scene model.
  osg::Group* GetSelectedObjectNode();
  // Shows the three rule buttons and sets their state, label and tips for the item.
  void UpdateRuleButtons(const wxTreeItemId& item, NodeData* data);

  void OnObjectSelChanged(wxTreeEvent& event);
  void OnRuleSelChanged(wxTreeEvent& event);
  void OnAddObject(wxCommandEvent& event);
  void OnRemoveObject(wxCommandEvent& event);
  void OnEditObject(wxCommandEvent& event);
  void OnAddRule(wxCommandEvent& event);
  void OnRemoveRule(wxCommandEvent& event);
  void OnEditRule(wxCommandEvent& event);

  wxTreeCtrl* m_objectTree = nullptr;
  wxTreeCtrl* m_ruleTree = nullptr;
  wxButton* m_addObjectButton = nullptr;
  wxButton* m_removeObjectButton = nullptr;
  wxButton* m_editObjectButton = nullptr;
  wxButton* m_addRuleButton = nullptr;
  wxButton* m_removeRuleButton = nullptr;
  wxButton* m_editRuleButton = nullptr;

  wxTreeItemId m_objectItem;
  NodeData* m_objectData = nullptr;
  wxTreeItemId m_ruleItem;
  NodeData* m_ruleData = nullptr;
  // What the next rebuild of either tree selects: the model object when it is still shown, else
  // the first item of that name; neither means the root.
  wxString m_selectName;
  KestrumNode* m_selectObject = nullptr;

  RuleDialog* m_ruleDialog = nullptr;
  RuleConditionDialog* m_conditionDialog = nullptr;
  RuleResultDialog* m_resultDialog = nullptr;

 private:
  void createControls();
  void keepSelection(KestrumNode* object, const wxString& name);
  // Whether the object is still part of the current scene model (a record outlives a scene
  // replaced behind the page's back until the next rebuild).
  bool isLive(KestrumNode* object) const;
  // Replaces the kept dialog of the kind by a new one.
  RuleDialog* newRuleDialog();
  RuleConditionDialog* newConditionDialog();
  RuleResultDialog* newResultDialog();

  wxDECLARE_CLASS(SceneModelPanel);
  wxDECLARE_EVENT_TABLE();
};
