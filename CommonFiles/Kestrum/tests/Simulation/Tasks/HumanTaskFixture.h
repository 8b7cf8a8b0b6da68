#pragma once
// The default human in an empty scene of a mode-0 simulation, and a task manager that knows both:
// for the tests that need a real human (poses, links, reset of the body).
#include <memory>

#include <gtest/gtest.h>

#include "Simulation/Simulation.h"
#include "TaskFixtures.h"
#include "tests/support/DefaultHumanFiles.h"

namespace tasktest {

class HumanTaskTest : public ::testing::Test, public TaskTestBase {
 protected:
  HumanTaskTest() : sim(new Simulation("tasks", 0)) {
    sim->CreateSceneModel();
    kestrumtest::UseDefaultHumanFiles(*sim);
    human_ok = sim->CreateHumanModel();
    manager->SetHumanModel(sim->GetHumanModel());
    manager->SetSceneModel(sim->GetSceneModel());
  }

  std::unique_ptr<Simulation> sim;
  bool human_ok = false;
  OwnedManager manager;  // goes before the simulation
};

}  // namespace tasktest
