/*
 * Lets the user name a task rule: the text of the field goes to ApplyTaskRule together with the
 * task and rule set beforehand, and a text that comes back is shown as an error. SetRule or
 * SetTask has to run before OnOK, which passes both pointers on as they stand.
 */
#include "ModelEditing/TaskRuleDialog.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/statline.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "ModelEditing/EditingDialogs.h"
#include "ModelEditing/ModelEdits.h"
#include "ModelEditing/TaskEdits.h"
#include "Simulation/Tasks/TaskRule.h"

TaskRuleDialog::TaskRuleDialog(wxWindow* parent, const wxString& title, const wxSize& size)
    : wxDialog(parent, wxID_ANY, title, wxDefaultPosition, size, wxDEFAULT_DIALOG_STYLE, "dialog") {
  wxBoxSizer* top = new wxBoxSizer(wxVERTICAL);
  wxBoxSizer* row = new wxBoxSizer(wxHORIZONTAL);
  row->Add(new wxStaticText(this, wxID_STATIC, "Name:"), 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
  m_name = new wxTextCtrl(this, wxID_ANY, wxEmptyString);
  m_name->SetMinSize(wxSize(100, -1));
  row->Add(m_name, 1, wxALIGN_CENTER_VERTICAL | wxALL, 5);
  top->Add(row, 1, wxEXPAND | wxALL, 5);
  m_okButton = modeledits::AddOkCancel(this, top);
  SetSizer(top);
  Layout();
  Centre();
  m_okButton->Bind(wxEVT_BUTTON, &TaskRuleDialog::OnOK, this);
}

TaskRuleDialog::~TaskRuleDialog() { m_okButton->Unbind(wxEVT_BUTTON, &TaskRuleDialog::OnOK, this); }

void TaskRuleDialog::SetRule(TaskRule* rule) {
  m_rule = rule;
  // A null rule leaves the field's text as it was.
  if (rule) m_name->ChangeValue(modeledits::FromModelName(rule->GetName()));
}

void TaskRuleDialog::OnOK(wxCommandEvent&) {
  const wxString refused =
      taskedits::ApplyTaskRule(m_task, m_rule, modeledits::ToModelName(m_name->GetValue()));
  // An empty text means the name was accepted; otherwise the dialog stays open with the typed name
  // intact.
  if (!refused.empty()) {
    modeledits::ShowError(this, refused);
    return;
  }
  m_rule = nullptr;
  modeledits::FinishDialog(this, wxID_OK);
}
