#pragma once
// The dialog "Rule Result Parameters" that makes a new result of a scene rule or changes the
// objects and value of an existing one: a chain activated or deactivated, a moveable object that
// stops colliding with another object, or a new range end, resistance or spring velocity of a
// dof. The first choice lists chains or moveable objects, the second the other object or the
// chain's dofs. OK writes through the model edits; a missing object is reported, the dialog then
// ends with wxID_CANCEL and adds or changes nothing. The result made belongs to its rule; the
// dialog keeps plain pointers. A child window of its opener. Raises no numbered message.
#include <vector>

#include <wx/arrstr.h>
#include <wx/dialog.h>

#include "CopyPolicy.h"

class MoveableObject;
class ObjectDof;
class ObjectDofChain;
class SceneModelRule;
class SceneModelRuleResult;
class StaticObject;
class wxBoxSizer;
class wxButton;
class wxChoice;
class wxSizer;
class wxStaticText;
class wxTextCtrl;

class RuleResultDialog : public wxDialog {
 public:
  RuleResultDialog(wxWindow* parent, const wxString& title, const wxSize& size);
  ~RuleResultDialog() override;
  // A copy would share the dialog's native window and the child windows wx deletes with it.
  VANTOR_NO_COPY_NO_MOVE(RuleResultDialog);

  // Loads the result for editing: its type, its objects or its dof, and its value.
  void SetResult(SceneModelRuleResult* result);
  // The value field: the edited result's parameter, else "0".
  void UpdateValueField();

  void OnTypeChoice(wxCommandEvent& event);
  void OnFirstChoice(wxCommandEvent& event);
  void OnSecondChoice(wxCommandEvent& event);
  void OnOK(wxCommandEvent& event);

  SceneModelRule* m_rule = nullptr;
  SceneModelRuleResult* m_result = nullptr;
  ObjectDofChain* m_chain = nullptr;
  ObjectDof* m_dof = nullptr;
  MoveableObject* m_moveable = nullptr;
  StaticObject* m_otherObject = nullptr;
  wxArrayString m_firstList;
  wxArrayString m_secondList;

  wxChoice* m_typeChoice = nullptr;
  wxStaticText* m_firstLabel = nullptr;
  wxChoice* m_firstChoice = nullptr;
  wxStaticText* m_secondLabel = nullptr;
  wxChoice* m_secondChoice = nullptr;
  wxStaticText* m_valueLabel = nullptr;
  wxTextCtrl* m_valueField = nullptr;

 private:
  // The second list for type 2: every moveable object named other than m_moveable.
  void fillOtherMoveables();
  // The second list for type 3: every static object.
  void fillStatics();
  // The second list: m_chain's dofs, as "chain_dof" or bare names; selects dof `index`.
  void fillDofs(bool withChainName, int index);
  // Selects the second list's entry and makes its object the other object.
  void selectOther(int index);
  void setFirstList(const wxArrayString& entries, int selected);
  void setSecondList(int selected);
  void fitRows();

  wxSizer* m_top = nullptr;
  wxBoxSizer* m_secondRow = nullptr;
  wxBoxSizer* m_valueRow = nullptr;
  wxButton* m_okButton = nullptr;
  wxSize m_size;
  // The objects the second list's entries stand for (types 2 and 3).
  std::vector<StaticObject*> m_secondObjects;

  wxDECLARE_CLASS(RuleResultDialog);
  wxDECLARE_EVENT_TABLE();
};
