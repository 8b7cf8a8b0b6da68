#pragma once
// What the model-editing dialogs share: the scene model reached afresh through the library
// facade, the end of a dialog (modal or not), and the "Error" message of a refused input.
#include <wx/dialog.h>

#include "Scene/SceneModel.h"
#include "Shell/AskUser.h"
#include "Simulation/CVantorLibrary.h"
#include "Simulation/Simulation.h"

namespace modeledits {

// The current simulation's scene model, or null.
inline SceneModel* CurrentSceneModel() {
  Simulation* simulation = CVantorLibrary::Instance().GetSimulation();
  return simulation ? simulation->GetSceneModel() : nullptr;
}

// Ends the dialog with the code: its modal loop when it runs one, else only the return code.
inline void FinishDialog(wxDialog* dialog, int code) {
  if (dialog->IsModal())
    dialog->EndModal(code);
  else
    dialog->SetReturnCode(code);
}

// The message captioned "Error" with an OK button.
inline void ShowError(wxWindow* parent, const wxString& text) {
  TheAskUser().Message(parent, text, "Error", wxOK);
}

}  // namespace modeledits
