#pragma once
// A scene model built in the test and made the simulation's own, reached by the editor through
// the library facade as in the running editor, with the toolkit started on a private display and
// a scripted asker; and the scripted answer to a modal dialog.
#include <functional>

#include <wx/app.h>
#include <wx/choice.h>
#include <wx/dialog.h>

#include "PanelHost.h"
#include "Scene/MechanismFixture.h"
#include "Simulation/CVantorLibrary.h"

namespace tessivotest {

class RuleSceneTest : public scenetest::MechanismTest {
 protected:
  void SetUp() override {
    MechanismTest::SetUp();
    ASSERT_TRUE(m_host.Started());
    UseSimulationScene();
    CVantorLibrary::Instance().SetSimulation(m_sim);
  }
  void TearDown() override {
    CVantorLibrary::Instance().SetSimulation(nullptr);
    MechanismTest::TearDown();
  }
  // A moveable box "name" at x with a chain to the end object through the dofs.
  ObjectDofChain* AddMechanism(const std::string& name, double x, StaticObject* end,
                               std::initializer_list<ObjectDof*> dofs) {
    MoveableObject* object = AddMoveableBox(name, 1, x, 6, 0.5, 0.2);
    return MakeChain(name + "Chain", object, end, dofs);
  }

  PanelHost m_host;
};

// Once the modal dialog of the kind is up: lets `fill` work in it, presses OK, and ends it with
// Cancel when it is still open after that (a refused input).
template <class Dialog>
void AnswerDialog(std::function<void(Dialog*)> fill) {
  wxTheApp->CallAfter([fill] {
    for (wxWindow* window : wxTopLevelWindows) {
      auto* dialog = dynamic_cast<Dialog*>(window);
      if (!dialog || !dialog->IsModal()) continue;
      fill(dialog);
      Send(dialog->FindWindow(wxID_OK), wxEVT_BUTTON);
      if (dialog->IsModal()) dialog->EndModal(wxID_CANCEL);
      return;
    }
    ADD_FAILURE() << "no dialog";
  });
}

// Selects the entry of the choice and sends its event, as a user's choice would.
inline void Choose(wxChoice* choice, int index) {
  choice->SetSelection(index);
  Send(choice, wxEVT_CHOICE, index);
}

}  // namespace tessivotest
