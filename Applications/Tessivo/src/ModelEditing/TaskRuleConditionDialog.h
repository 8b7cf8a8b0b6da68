#pragma once
// The dialog "Task Condition Parameters" that writes one condition of a task rule: its type (19
// offered), the model objects it tests (tasks, rules, the human's IK chains, POI sets, poses,
// DoF chains and their DoFs) and its value. A condition it makes belongs to the rule from the
// moment it is added, which happens only once every pick its type needs is there; the dialog
// keeps plain pointers only. A child window of its opener. Raises no numbered message: a missing
// pick is reported in a message captioned "Error" and the dialog ends as cancelled.
#include <wx/dialog.h>

#include "CopyPolicy.h"
#include "ModelEditing/TaskEdits.h"

class TaskRule;
class TaskRuleCondition;
class wxBoxSizer;
class wxButton;
class wxChoice;
class wxStaticText;
class wxTextCtrl;

class TaskRuleConditionDialog : public wxDialog {
 public:
  enum { ID_TYPE = 11000, ID_DATA1 = 11001, ID_DATA2 = 11002, ID_VALUE = 11005 };

  TaskRuleConditionDialog(wxWindow* parent, const wxString& title, const wxSize& size);
  ~TaskRuleConditionDialog() override;
  // A copy would share the dialog's native window and the child windows wx deletes with it.
  VANTOR_NO_COPY_NO_MOVE(TaskRuleConditionDialog);

  // Edit mode: shows the condition's type, picks and value.
  void SetCondition(TaskRuleCondition* condition);
  // The rule that owns or receives the condition.
  void SetRule(TaskRule* rule) { m_rule = rule; }

  wxChoice* GetTypeChoice() const { return m_type; }
  wxChoice* GetDataChoice(int row) const { return m_data[row]; }
  wxStaticText* GetDataLabel(int row) const { return m_labels[row]; }
  wxTextCtrl* GetValueField() const { return m_value; }
  wxStaticText* GetValueLabel() const { return m_valueLabel; }
  // Whether the data row (0, 1) or the value row (2) is shown.
  bool IsRowShown(int row) const;

  void OnTypeChoice(wxCommandEvent& event);
  void OnData1Choice(wxCommandEvent& event);
  void OnData2Choice(wxCommandEvent& event);
  // Writes the condition; a missing pick shows its message and ends the dialog as cancelled.
  void OnOK(wxCommandEvent& event);
  // The Value text: "0" in add mode, else the condition's parameter as its type shows it.
  void UpdateValueText();

 private:
  TaskRuleCondition::Type selectedType() const;
  void changeType();
  // Fills the data row from the list and selects its first entry.
  void fillRow(int row, const taskedits::Candidates& list);
  void selectByName(int row, const std::string& name);
  // The chosen DoF chain's DoFs in row 2; its first DoF chosen.
  void fillDofs();

  wxChoice* m_type = nullptr;
  wxChoice* m_data[2] = {};
  wxStaticText* m_labels[2] = {};
  wxStaticText* m_valueLabel = nullptr;
  wxTextCtrl* m_value = nullptr;
  wxBoxSizer* m_rows[3] = {};
  wxBoxSizer* m_top = nullptr;
  wxButton* m_okButton = nullptr;
  taskedits::Candidates m_lists[2];

  TaskRuleCondition* m_condition = nullptr;
  TaskRule* m_rule = nullptr;
  taskedits::ConditionInput m_chosen;
  ObjectDofChain* m_dofChain = nullptr;

  wxDECLARE_EVENT_TABLE();
};
