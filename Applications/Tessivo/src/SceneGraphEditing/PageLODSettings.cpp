/*
 * Collects the archive path, the base name and the paging choice, and holds the dialog open until
 * the path is acceptable. A click on OK passes through onOK to the toolkit's own handling, which
 * calls Validate and closes the dialog only when that returns true. The getters read the controls
 * directly, so they must be called while the dialog still exists.
 */
#include "SceneGraphEditing/PageLODSettings.h"

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/filefn.h>
#include <wx/filepicker.h>
#include <wx/msgdlg.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "SceneGraphEditing/DialogHelpers.h"
#include "Shell/AskUser.h"

PageLODSettings::PageLODSettings(wxWindow* parent, const wxString& title)
    : wxDialog(parent, wxID_ANY, title, wxDefaultPosition, wxDefaultSize, wxDEFAULT_DIALOG_STYLE,
               "dialog") {
  CreateControls();
  GetSizer()->Fit(this);
  GetSizer()->SetSizeHints(this);
  Centre();
}

PageLODSettings::~PageLODSettings() {
  // The button is still alive here, since child windows are destroyed later, by the base class
  // destructor.
  m_okButton->Unbind(wxEVT_BUTTON, &PageLODSettings::onOK, this);
}

void PageLODSettings::CreateControls() {
  auto* top = new wxBoxSizer(wxVERTICAL);
  SetSizer(top);
  // The open style is used without requiring an existing file, so the name of a new archive can be
  // typed into the text field.
  m_picker = new wxFilePickerCtrl(this, wxID_ANY, wxEmptyString, "Select a file", "*.osga",
                                  wxDefaultPosition, wxDefaultSize, wxFLP_OPEN | wxFLP_USE_TEXTCTRL,
                                  wxDefaultValidator, "filepicker");
  top->Add(m_picker, 0, wxEXPAND | wxALL, 5);
  auto* row = new wxBoxSizer(wxHORIZONTAL);
  top->Add(row);
  m_baseNameLabel = new wxStaticText(this, wxID_STATIC, "Base Name");
  row->Add(m_baseNameLabel, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
  m_baseNameField = new wxTextCtrl(this, wxID_ANY, "PagedLOD");
  row->Add(m_baseNameField, 0, wxALL, 5);
  m_makeAllCheck = new wxCheckBox(this, wxID_ANY, "Make all children PagedLOD(s)");
  top->Add(m_makeAllCheck, 0, wxALL, 5);
  m_buttonSizer = scenedialogs::MakeOkCancelSizer(this, m_okButton, m_cancelButton);
  top->Add(m_buttonSizer, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);
  // m_okButton is set by the helper call above, so the binding has to follow it.
  m_okButton->Bind(wxEVT_BUTTON, &PageLODSettings::onOK, this);
}

// Skipping passes the click on to the dialog's standard OK handling; without it Validate would not
// be called and the dialog would stay open.
void PageLODSettings::onOK(wxCommandEvent& event) { event.Skip(); }

bool PageLODSettings::Validate() {
  const wxString path = GetPath();
  if (path.empty()) {
    TheAskUser().Message(this, "Please select a file.", "File not selected",
                         wxOK | wxICON_INFORMATION);
    return false;
  }
  // The archive is created anew: an existing file is replaced only when the user agrees.
  if (wxFileExists(path))
    return TheAskUser().Message(
               this, wxString::Format("The file \"%s\" exists already. Overwrite it?", path),
               "Confirm Overwrite", wxYES_NO | wxICON_QUESTION) == wxID_YES;
  // Reached only when the path is not empty and no file exists there yet.
  return wxDialog::Validate();
}

wxString PageLODSettings::GetPath() const {
  // A path typed into the text field counts as well as one chosen by browsing.
  if (wxTextCtrl* text = m_picker->GetTextCtrl()) return text->GetValue();
  // Serves a picker that has no text field.
  return m_picker->GetPath();
}

wxString PageLODSettings::GetBaseName() const { return m_baseNameField->GetValue(); }

bool PageLODSettings::GetMakeAll() const { return m_makeAllCheck->GetValue(); }
