#pragma once
// Drives a modal dialog (the material wizard, the add-item dialog) from inside its own event
// loop: each step runs on the shown modal dialog once the loop has handled what came before, so a
// test can press the dialog's buttons as the user would while the command that opened it waits.
#include <deque>
#include <functional>
#include <memory>

#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/radiobox.h>
#include <wx/toplevel.h>

#include "MaterialEditing/MaterialWizard.h"
#include "PanelHost.h"

namespace tessivotest {

using ModalStep = std::function<void(wxDialog&)>;

// The shown modal dialog, or null.
inline wxDialog* ShownModal() {
  for (wxWindow* window : wxTopLevelWindows)
    if (auto* dialog = dynamic_cast<wxDialog*>(window))
      if (dialog->IsModal()) return dialog;
  return nullptr;
}

struct ModalScriptState {
  std::deque<ModalStep> steps;
  int turns = 0;
};

// One turn: the next step when a modal dialog shows, else another turn later.
inline void ModalScriptTurn(const std::shared_ptr<ModalScriptState>& state) {
  wxDialog* dialog = ShownModal();
  if (!dialog) {
    if (++state->turns < 500)
      wxTheApp->CallAfter([state]() { ModalScriptTurn(state); });
    else
      ADD_FAILURE() << "no modal dialog was shown";
    return;
  }
  ModalStep step = std::move(state->steps.front());
  state->steps.pop_front();
  step(*dialog);
  if (!state->steps.empty()) wxTheApp->CallAfter([state]() { ModalScriptTurn(state); });
}

// Runs the steps, one per turn of the event loop, on the modal dialogs that show; gives up
// (failing the test) when none shows within a few hundred turns.
inline void ScriptModal(std::deque<ModalStep> steps) {
  auto state = std::make_shared<ModalScriptState>();
  state->steps = std::move(steps);
  wxTheApp->CallAfter([state]() { ModalScriptTurn(state); });
}

// A step on the material wizard.
inline ModalStep OnWizard(std::function<void(MaterialWizard&)> step) {
  return [step](wxDialog& dialog) {
    auto* wizard = dynamic_cast<MaterialWizard*>(&dialog);
    if (wizard)
      step(*wizard);
    else
      ADD_FAILURE() << "the modal dialog is not the material wizard";
  };
}

// Selects a choice of the dialog's radio box with the id, as a click would.
inline ModalStep Choose(int boxId, int choice) {
  return [boxId, choice](wxDialog& dialog) {
    auto* box = dynamic_cast<wxRadioBox*>(dialog.FindWindow(boxId));
    if (!box) {
      ADD_FAILURE() << "no radio box " << boxId;
      return;
    }
    box->SetSelection(choice);
    Send(box, wxEVT_RADIOBOX, choice);
  };
}

// Chooses the wizard's kind of material on its start page.
inline ModalStep ChooseKind(int kind) { return Choose(10004, kind); }

// Presses a button of the dialog: wxID_OK, wxID_FORWARD (Next or Finish), wxID_BACKWARD,
// wxID_CANCEL.
inline ModalStep Press(int id) {
  return [id](wxDialog& dialog) { Send(dialog.FindWindow(id), wxEVT_BUTTON); };
}

}  // namespace tessivotest
