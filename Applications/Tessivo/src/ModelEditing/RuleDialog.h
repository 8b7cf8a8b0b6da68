#pragma once
// The dialog "Rule Type" that makes a new scene rule under a free "Rule_" name or changes how
// often an existing one applies. The rule made belongs to the scene model; the dialog keeps a
// plain pointer to it for the opener. A child window of its opener.
#include <wx/dialog.h>

#include "CopyPolicy.h"

class SceneModelRule;
class wxButton;
class wxChoice;

class RuleDialog : public wxDialog {
 public:
  RuleDialog(wxWindow* parent, const wxString& title, const wxSize& size);
  ~RuleDialog() override;
  // A copy would share the dialog's native window and the child windows wx deletes with it.
  VANTOR_NO_COPY_NO_MOVE(RuleDialog);

  // Sets the edited rule's type, or adds a new rule of the chosen type; ends with wxID_OK.
  void OnOK(wxCommandEvent& event);

  wxChoice* m_typeChoice = nullptr;
  // The edited rule, or after OK the rule made.
  SceneModelRule* m_rule = nullptr;

 private:
  wxButton* m_okButton = nullptr;
  wxDECLARE_CLASS(RuleDialog);
};
