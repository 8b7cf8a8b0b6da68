#pragma once
// What the model-editing dialogs share: the scene model reached afresh through the library
// facade, the end of a dialog (modal or not), the "Error" message of a refused input, the add,
// remove and edit buttons of a panel set as a tree item's ChainButtons say, and a value shown in a
// field of limited length.
#include <wx/button.h>
#include <wx/dialog.h>
#include <wx/sizer.h>
#include <wx/statline.h>
#include <wx/textctrl.h>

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

// Shows the value in the text field as FormatValue writes it, or, when that is longer than the
// field's maximum length (the toolkit then refuses the whole text and the field stays empty), as
// the longest of ValueTexts that the field takes; when not even the whole number fits, the
// field's limit is lifted so that the value still shows. With notify the field's text event is
// sent for the text shown, as SetValue does.
inline void ShowValue(wxTextCtrl* field, double value, bool notify = false) {
  wxString shown;
  for (const wxString& text : ValueTexts(value)) {
    field->ChangeValue(text);
    if (field->GetValue() == text) {
      shown = text;
      break;
    }
  }
  if (shown.empty()) {
    field->SetMaxLength(0);
    shown = FormatValue(value);
  }
  if (notify)
    field->SetValue(shown);
  else
    field->ChangeValue(shown);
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
