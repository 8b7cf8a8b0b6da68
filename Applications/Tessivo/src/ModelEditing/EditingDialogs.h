#pragma once
// What the model-editing dialogs share: the scene model reached afresh through the library
// facade, the end of a dialog (modal or not), and the "Error" message of a refused input.
#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/sizer.h>
#include <wx/statline.h>

#include "Scene/SceneModel.h"
#include "Shell/AskUser.h"
#include "Simulation/CVantorLibrary.h"
#include "Simulation/Simulation.h"

class TaskManager;

namespace modeledits {

// The current simulation, or null.
inline Simulation* CurrentSimulation() { return CVantorLibrary::Instance().GetSimulation(); }

// The current simulation's scene model, or null.
inline SceneModel* CurrentSceneModel() {
  Simulation* simulation = CurrentSimulation();
  return simulation ? simulation->GetSceneModel() : nullptr;
}

// The current simulation's task manager, or null.
inline TaskManager* CurrentTaskManager() {
  Simulation* simulation = CurrentSimulation();
  return simulation ? simulation->GetTaskManager() : nullptr;
}

// Ends the dialog with the code: its modal loop when it runs one, else only the return code.
inline void FinishDialog(wxDialog* dialog, int code) {
  if (dialog->IsModal())
    dialog->EndModal(code);
  else
    dialog->SetReturnCode(code);
}

// Ends a dialog's layout: a line, then OK and Cancel in a standard button row, centred; returns
// the OK button (and the Cancel button through cancel).
inline wxButton* AddOkCancel(wxDialog* dialog, wxSizer* top, wxButton** cancel = nullptr) {
  top->Add(new wxStaticLine(dialog, wxID_STATIC), 0, wxEXPAND | wxALL, 5);
  wxStdDialogButtonSizer* buttons = new wxStdDialogButtonSizer;
  wxButton* ok = new wxButton(dialog, wxID_OK);
  wxButton* no = new wxButton(dialog, wxID_CANCEL);
  buttons->AddButton(ok);
  buttons->AddButton(no);
  buttons->Realize();
  top->Add(buttons, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);
  if (cancel) *cancel = no;
  return ok;
}

// The message captioned "Error" with an OK button.
inline void ShowError(wxWindow* parent, const wxString& text) {
  TheAskUser().Message(parent, text, "Error", wxOK);
}

}  // namespace modeledits
