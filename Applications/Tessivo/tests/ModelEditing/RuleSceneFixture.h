#pragma once
// A scene model built in the test and made the simulation's own, reached by the editor through
// the library facade as in the running editor, with the toolkit started on a private display and
// a scripted asker; the scripted answer to a modal dialog comes from AnswerDialog.h.
#include <wx/choice.h>

#include "AnswerDialog.h"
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

// Selects the entry of the choice and sends its event, as a user's choice would.
inline void Choose(wxChoice* choice, int index) {
  choice->SetSelection(index);
  Send(choice, wxEVT_CHOICE, index);
}

}  // namespace tessivotest
