#pragma once
// Drives a modal material wizard from inside its own event loop: each step runs on the wizard
// once the loop has handled what came before, so a test can press the wizard's buttons as the
// user would while the command that opened it waits in its modal run.
#include <deque>
#include <functional>
#include <memory>

#include <wx/app.h>
#include <wx/radiobox.h>
#include <wx/toplevel.h>

#include "MaterialEditing/MaterialWizard.h"
#include "PanelHost.h"

namespace tessivotest {

using WizardStep = std::function<void(MaterialWizard&)>;

// The shown material wizard, or null.
inline MaterialWizard* ShownWizard() {
  for (wxWindow* window : wxTopLevelWindows)
    if (auto* wizard = dynamic_cast<MaterialWizard*>(window))
      if (wizard->IsModal()) return wizard;
  return nullptr;
}

struct WizardScriptState {
  std::deque<WizardStep> steps;
  int turns = 0;
};

// One turn: the next step when a wizard shows, else another turn later.
inline void WizardScriptTurn(const std::shared_ptr<WizardScriptState>& state) {
  MaterialWizard* wizard = ShownWizard();
  if (!wizard) {
    if (++state->turns < 500)
      wxTheApp->CallAfter([state]() { WizardScriptTurn(state); });
    else
      ADD_FAILURE() << "no material wizard was shown";
    return;
  }
  WizardStep step = std::move(state->steps.front());
  state->steps.pop_front();
  step(*wizard);
  if (!state->steps.empty()) wxTheApp->CallAfter([state]() { WizardScriptTurn(state); });
}

// Runs the steps, one per turn of the event loop, once a wizard is shown; gives up (failing the
// test) when none shows within a few hundred turns.
inline void ScriptWizard(std::deque<WizardStep> steps) {
  auto state = std::make_shared<WizardScriptState>();
  state->steps = std::move(steps);
  wxTheApp->CallAfter([state]() { WizardScriptTurn(state); });
}

inline WizardStep ChooseKind(int kind) {
  return [kind](MaterialWizard& wizard) {
    wxRadioBox* box = wizard.GetStartPage()->GetKindBox();
    box->SetSelection(kind);
    Send(box, wxEVT_RADIOBOX, kind);
  };
}

// Presses a button of the wizard: wxID_FORWARD (Next or Finish), wxID_BACKWARD, wxID_CANCEL.
inline WizardStep Press(int id) {
  return [id](MaterialWizard& wizard) { Send(wizard.FindWindow(id), wxEVT_BUTTON); };
}

}  // namespace tessivotest
