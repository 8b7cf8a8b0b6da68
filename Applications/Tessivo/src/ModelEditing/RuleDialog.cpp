/*
 * Picks how often a scene rule applies and writes the choice on OK. The opener sets m_rule
 * beforehand to edit a rule; left null, OnOK adds a rule to the current scene model and stores it
 * in m_rule for the opener to read.
 */
#include "ModelEditing/RuleDialog.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/sizer.h>

#include "ModelEditing/EditingDialogs.h"
#include "ModelEditing/ModelEdits.h"

wxIMPLEMENT_CLASS(RuleDialog, wxDialog);

RuleDialog::RuleDialog(wxWindow* parent, const wxString& title, const wxSize& size)
    : wxDialog(parent, wxID_ANY, title, wxDefaultPosition, size, wxDEFAULT_DIALOG_STYLE, "dialog") {
  wxBoxSizer* top = new wxBoxSizer(wxVERTICAL);
  // The order must match SceneModelRule::Type, because OnOK casts the selected position straight
  // to it.
  const wxString types[] = {"Applies always", "Applies once"};
  m_typeChoice = new wxChoice(this, wxID_ANY, wxDefaultPosition, wxDefaultSize, 2, types, 0,
                              wxDefaultValidator, "choice");
  m_typeChoice->SetSelection(0);
  top->Add(m_typeChoice, 0, wxGROW | wxALL, 5);
  wxStdDialogButtonSizer* buttons = new wxStdDialogButtonSizer;
  // With an empty label, wx supplies its stock text for wxID_OK.
  m_okButton = new wxButton(this, wxID_OK, wxEmptyString, wxDefaultPosition, wxDefaultSize, 0,
                            wxDefaultValidator, "button");
  buttons->AddButton(m_okButton);
  buttons->AddButton(new wxButton(this, wxID_CANCEL, wxEmptyString, wxDefaultPosition,
                                  wxDefaultSize, 0, wxDefaultValidator, "button"));
  buttons->Realize();
  top->Add(buttons, 1, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);
  SetSizer(top);
  Layout();
  Centre();
  m_okButton->Bind(wxEVT_BUTTON, &RuleDialog::OnOK, this);
}

RuleDialog::~RuleDialog() { m_okButton->Unbind(wxEVT_BUTTON, &RuleDialog::OnOK, this); }

void RuleDialog::OnOK(wxCommandEvent&) {
  const auto type = static_cast<SceneModelRule::Type>(m_typeChoice->GetSelection());
  if (m_rule) {
    m_rule->SetType(type);
  } else if (SceneModel* scene = modeledits::CurrentSceneModel()) {
    m_rule = modeledits::AddRule(*scene, type);
  }
  // Reached without a scene model too; m_rule is then still null, so an opener has to look at it
  // and not at the result code alone.
  modeledits::FinishDialog(this, wxID_OK);
}
