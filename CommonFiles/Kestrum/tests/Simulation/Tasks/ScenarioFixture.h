#pragma once
// A mode-0 simulation with the default human in the sample kitchen, in a fresh working folder
// (with Data linked), ready to load the sample scenarios; and a summary of what a task manager
// holds, for comparing loads.
#include <fstream>
#include <memory>
#include <sstream>
#include <string>

#include "Body/DataPredefined.h"
#include "Foundation/KestrumObject.h"
#include "Simulation/Simulation.h"
#include "Simulation/Tasks/Task.h"
#include "Simulation/Tasks/TaskManager.h"
#include "Simulation/Tasks/TaskRule.h"
#include "Simulation/Tasks/TaskRuleCondition.h"
#include "Simulation/Tasks/TaskRuleResult.h"
#include "TestSupport.h"
#include "tests/support/DefaultHumanFiles.h"

namespace scenariotest {

struct KitchenSimulation {
  KitchenSimulation() {
    KestrumObject::Initialize();
    sim.reset(new Simulation("MySim", 0));
    kestrumtest::UseDefaultHumanFiles(*sim);
    sim->CreateHumanModel();
    sim->LoadSceneModel("Data/SceneModels/Kitchen.xml");
  }
  bool Load(const std::string& path) {
    sim->SetScenarioFile(path.c_str());
    return sim->LoadScenarioFile();
  }
  // Writes the text to a file of the working folder and loads it as the scenario.
  bool LoadText(const std::string& name, const std::string& text) {
    std::ofstream(name, std::ios::binary) << text;
    return Load(name);
  }
  TaskManager* Manager() { return sim->GetTaskManager(); }
  std::string Log() const { return vantor::test::ReadFile(dir.File("Kestrum.log")); }

  vantor::test::ScopedWorkDir dir;
  std::unique_ptr<Simulation> sim;
};

// One line per task, rule, condition and result: names, element node names and parameters.
inline std::string Summary(TaskManager* manager) {
  std::ostringstream out;
  out.precision(12);
  auto entry = [&out](SceneModelRuleEntry* e) {
    out << "    " << e->GetName();
    for (unsigned i = 0; i < e->GetNumElements(); ++i)
      out << " [" << (e->GetElement(i) ? e->GetElement(i)->GetNodeName() : "-") << "]";
    for (unsigned i = 0; i < e->GetNumParams(); ++i) out << " " << e->GetParam(i);
    out << "\n";
  };
  for (unsigned t = 0; t < manager->GetNumTasks(); ++t) {
    Task* task = manager->GetTask(t);
    out << "task " << task->GetId() << " " << task->GetName() << "\n";
    for (unsigned r = 0; r < task->GetNumRules(); ++r) {
      TaskRule* rule = task->GetRule(r);
      out << "  rule " << rule->GetName() << "\n";
      for (unsigned i = 0; i < rule->GetNumConditions(); ++i) entry(rule->GetCondition(i));
      for (unsigned i = 0; i < rule->GetNumResults(); ++i) {
        entry(rule->GetResult(i));
        if (rule->GetResult(i)->GetType() == TaskRuleResult::Type_DisplayMessage)
          out << "      " << rule->GetResult(i)->GetResultMessage() << "\n";
      }
    }
  }
  for (unsigned p = 0; p < manager->GetNumPoses(); ++p)
    out << "pose " << manager->GetPose(p)->GetName() << "\n";
  return out.str();
}

}  // namespace scenariotest
