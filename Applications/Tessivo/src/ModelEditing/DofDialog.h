#pragma once
// The dialog "DoF Properties" that adds a rotational or translational dof to a dof chain or
// edits one: type, pivot position, axis, range (degrees or metres), resistance and spring
// velocity. OK writes the model: a new dof is inserted into the chain, which owns it; a type
// change that the user confirms replaces the dof (the chain's configurations go), one the user
// refuses changes nothing. Chain and dof are plain pointers into the model. A child window of
// its opener.
#include <wx/dialog.h>

#include "CopyPolicy.h"

class ObjectDof;
class ObjectDofChain;
class wxButton;
class wxChoice;
class wxStaticText;
class wxTextCtrl;

class DofDialog : public wxDialog {
 public:
  DofDialog(wxWindow* parent, const wxString& title, const wxSize& size);
  ~DofDialog() override;
  // A copy would share the dialog's native window and the child windows wx deletes with it.
  VANTOR_NO_COPY_NO_MOVE(DofDialog);

  // Keeps the chain and shows its start object's position in the position fields.
  void SetChain(ObjectDofChain* chain);
  // Edit mode: the choice, the range labels and every field from the dof.
  void ShowDof(ObjectDof* dof);
  void OnTypeChoice(wxCommandEvent& event);
  void OnOK(wxCommandEvent& event);

  ObjectDofChain* m_chain = nullptr;
  ObjectDof* m_dof = nullptr;
  unsigned m_insertIndex = 0;
  wxChoice* m_typeChoice = nullptr;
  wxStaticText* m_minLabel = nullptr;
  wxStaticText* m_maxLabel = nullptr;
  wxTextCtrl* m_position[3] = {};
  wxTextCtrl* m_axis[3] = {};
  wxTextCtrl* m_rangeMin = nullptr;
  wxTextCtrl* m_rangeMax = nullptr;
  wxTextCtrl* m_resist = nullptr;
  wxTextCtrl* m_velocity = nullptr;

 private:
  void setRangeLabels(int type);
  wxButton* m_okButton = nullptr;
  wxDECLARE_CLASS(DofDialog);
  wxDECLARE_EVENT_TABLE();
};
