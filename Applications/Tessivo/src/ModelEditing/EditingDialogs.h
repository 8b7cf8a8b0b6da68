#pragma once
// What the model-editing dialogs share: the scene model reached afresh through the library
// facade, the end of a dialog (modal or not), the "Error" message of a refused input, and the
// add, remove and edit buttons of a panel set as a tree item's ChainButtons say.
#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/sizer.h>
#include <wx/statline.h>

#include "ModelEditing/ModelEdits.h"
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

// Shows the three buttons, then, when b.changed, shows or hides add, enables each as told and
// sets each non-empty label and tip.
inline void ApplyChainButtons(const ChainButtons& b, wxButton* add, wxButton* remove,
                              wxButton* edit) {
  for (wxButton* button : {add, remove, edit}) button->Show();
  if (!b.changed) return;
  add->Show(b.addShown);
  add->Enable(b.addEnabled);
  remove->Enable(b.removeEnabled);
  edit->Enable(b.editEnabled);
  if (!b.addLabel.empty()) add->SetLabel(b.addLabel);
  if (!b.addTip.empty()) add->SetToolTip(b.addTip);
  if (!b.removeTip.empty()) remove->SetToolTip(b.removeTip);
  if (!b.editTip.empty()) edit->SetToolTip(b.editTip);
}

}  // namespace modeledits
