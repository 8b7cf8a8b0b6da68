#pragma once
// Small helpers the scene-graph dialogs share: the creation and final layout of the insert
// dialogs, their row of OK and Cancel buttons, and the standard OK/Cancel button sizer of the
// tool dialogs.
#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/intl.h>
#include <wx/sizer.h>

namespace scenedialogs {

// Creates the dialog as a child of the parent: id wxID_ANY, the title, caption, resize border and
// system menu, the window name "dialog", and command events of its controls kept within it.
inline void CreateInsertDialog(wxDialog* dialog, wxWindow* parent, const wxString& title) {
  dialog->SetExtraStyle(wxWS_EX_BLOCK_EVENTS);
  dialog->wxDialog::Create(parent, wxID_ANY, title, wxDefaultPosition, wxDefaultSize,
                           wxCAPTION | wxRESIZE_BORDER | wxSYSTEM_MENU, "dialog");
}

// Fits the dialog's sizer to it, sets its size hints and centres it both ways.
inline void FinishInsertDialog(wxDialog* dialog) {
  dialog->GetSizer()->Fit(dialog);
  dialog->GetSizer()->SetSizeHints(dialog);
  dialog->Centre(wxBOTH);
}

// Adds a centred row of the buttons "OK" (wxID_OK) and "Cancel" (wxID_CANCEL) to the sizer.
inline void AddOkCancelRow(wxWindow* parent, wxSizer* top) {
  wxBoxSizer* buttons = new wxBoxSizer(wxHORIZONTAL);
  top->Add(buttons, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);
  buttons->Add(new wxButton(parent, wxID_OK, wxGetTranslation("OK")), 0,
               wxALIGN_CENTER_VERTICAL | wxALL, 5);
  buttons->Add(new wxButton(parent, wxID_CANCEL, wxGetTranslation("Cancel")), 0,
               wxALIGN_CENTER_VERTICAL | wxALL, 5);
}

// A standard button sizer holding a new "OK" (wxID_OK) and "Cancel" (wxID_CANCEL) button of the
// parent, realized; the buttons are handed back through ok and cancel.
inline wxStdDialogButtonSizer* MakeOkCancelSizer(wxWindow* parent, wxButton*& ok,
                                                 wxButton*& cancel) {
  auto* sizer = new wxStdDialogButtonSizer;
  ok = new wxButton(parent, wxID_OK);
  cancel = new wxButton(parent, wxID_CANCEL);
  sizer->AddButton(ok);
  sizer->AddButton(cancel);
  sizer->Realize();
  return sizer;
}

}  // namespace scenedialogs
