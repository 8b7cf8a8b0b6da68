#pragma once
// The dialog "Configuration Properties" that adds a named configuration to a dof chain's pool
// or edits one: a slider and a value field per dof (the first three), in degrees for rotational
// and metres for translational dofs. OK writes the model; a new configuration is named before
// it enters the pool, and an id the pool already holds is refused with a message. Chain and
// configuration are plain pointers into the model. A child window of its opener.
#include <wx/dialog.h>

#include "CopyPolicy.h"

class ObjectConfiguration;
class ObjectDofChain;
class wxButton;
class wxSlider;
class wxTextCtrl;

class ConfigDialog : public wxDialog {
 public:
  // The rows are built from the chain's dofs; the chain is then cleared until the opener sets
  // it again or LoadConfiguration does.
  ConfigDialog(wxWindow* parent, ObjectDofChain* chain, const wxString& title);
  ~ConfigDialog() override;
  // A copy would share the dialog's native window and the child windows wx deletes with it.
  VANTOR_NO_COPY_NO_MOVE(ConfigDialog);

  // Edit mode: the id into the name field, the stored values into the value fields.
  void LoadConfiguration(ObjectConfiguration* configuration);
  void OnSliderUpdated(wxCommandEvent& event);
  void OnValueTextUpdated(wxCommandEvent& event);
  void OnOK(wxCommandEvent& event);

  static constexpr int kRows = 3;
  ObjectDofChain* m_chain = nullptr;
  ObjectConfiguration* m_configuration = nullptr;
  wxTextCtrl* m_name = nullptr;
  wxSlider* m_sliders[kRows] = {};
  wxTextCtrl* m_values[kRows] = {};

 private:
  wxButton* m_okButton = nullptr;
  wxDECLARE_CLASS(ConfigDialog);
  wxDECLARE_EVENT_TABLE();
};
