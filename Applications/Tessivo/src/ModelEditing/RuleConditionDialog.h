#pragma once
// The dialog "Rule Condition Parameters" that makes a new condition of a scene rule or changes
// the chain, dof and parameter of an existing one: a dof compared with a value, a chain that is
// or is not active, or always true. The chain and dof choices list the scene model's chains and
// the chosen chain's dofs; the slider and the field show the parameter in steps of 10^-7. OK
// writes through the model edits; a comparison without a dof is refused with a message and the
// dialog stays open. The condition made belongs to its rule; the dialog keeps plain pointers.
// A child window of its opener. Raises no numbered message.
#include <wx/arrstr.h>
#include <wx/dialog.h>

#include "CopyPolicy.h"

class ObjectDof;
class ObjectDofChain;
class SceneModelRule;
class SceneModelRuleCondition;
class wxBoxSizer;
class wxButton;
class wxChoice;
class wxSizer;
class wxSlider;
class wxStaticText;
class wxTextCtrl;

class RuleConditionDialog : public wxDialog {
 public:
  RuleConditionDialog(wxWindow* parent, const wxString& title, const wxSize& size);
  ~RuleConditionDialog() override;
  // A copy would share the dialog's native window and the child windows wx deletes with it.
  VANTOR_NO_COPY_NO_MOVE(RuleConditionDialog);

  // Loads the condition for editing: its type, and its chain and dof.
  void SetCondition(SceneModelRuleCondition* condition);
  // Shows the selected dof's range and current value on the labels, the slider and the field.
  void UpdateParameterRange();

  void OnTypeChoice(wxCommandEvent& event);
  void OnDofChainChoice(wxCommandEvent& event);
  void OnDofChoice(wxCommandEvent& event);
  void OnParamSlider(wxCommandEvent& event);
  void OnParamText(wxCommandEvent& event);
  void OnOK(wxCommandEvent& event);

  SceneModelRule* m_rule = nullptr;
  SceneModelRuleCondition* m_condition = nullptr;
  ObjectDofChain* m_chain = nullptr;
  ObjectDof* m_dof = nullptr;
  wxArrayString m_chainList;
  wxArrayString m_dofList;

  wxChoice* m_typeChoice = nullptr;
  wxChoice* m_chainChoice = nullptr;
  wxChoice* m_dofChoice = nullptr;
  wxStaticText* m_minLabel = nullptr;
  wxStaticText* m_maxLabel = nullptr;
  wxSlider* m_slider = nullptr;
  wxTextCtrl* m_paramField = nullptr;

 private:
  // Fills the chain choice from the scene model and selects chain `index` (the first when out
  // of range); m_chain follows.
  void fillChains(int index);
  // Fills the dof choice from m_chain and selects dof `index`; m_dof follows.
  void fillDofs(int index);
  // Moves the slider to the value, kept inside its range.
  void moveSlider(double value);
  void showRows(bool chain, bool dof);

  wxSizer* m_top = nullptr;
  wxBoxSizer* m_chainRow = nullptr;
  wxBoxSizer* m_dofRow = nullptr;
  wxSizer* m_paramBox = nullptr;
  wxButton* m_okButton = nullptr;

  wxDECLARE_CLASS(RuleConditionDialog);
  wxDECLARE_EVENT_TABLE();
};
