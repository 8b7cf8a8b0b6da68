#pragma once
// The editor on the kitchen with a scenario (or a task model alone), and what the task editing
// tests read of its model: the task manager, the scene, the human, and the first entries of the
// lists the dialogs offer, taken from the model directly.
#include <string>
#include <vector>

#include <wx/choice.h>

#include "Body/Bone.h"
#include "Body/BoneManager.h"
#include "EditorSession.h"
#include "Human/Model/HumanModel.h"
#include "Motion/IK/BoneIKChain.h"
#include "Motion/IK/BoneIKManager.h"
#include "PanelHost.h"
#include "Scene/MoveableObject.h"
#include "Scene/ObjectDofChain.h"
#include "Scene/ObjectPoiSet.h"
#include "Scene/SceneModel.h"
#include "Simulation/Simulation.h"
#include "Simulation/Tasks/Task.h"
#include "Simulation/Tasks/TaskManager.h"
#include "Simulation/Tasks/TaskRule.h"

namespace tessivotest {

// Selects the entry and sends the choice's event, as the user would.
inline void Choose(wxChoice* choice, int position) {
  choice->SetSelection(position);
  Send(choice, wxEVT_CHOICE, position);
}

class TaskEditingTest : public ::testing::Test {
 public:
  // The kitchen with the scenario (a path under Data/Scenarios), or with "-t" and a task model.
  void Start(const std::vector<std::string>& more) {
    std::vector<std::string> args = {"-s", "Data/SceneModels/Kitchen.xml"};
    args.insert(args.end(), more.begin(), more.end());
    ASSERT_TRUE(editor.Start(args));
    simulation = editor.Frame()->GetSimulation();
    tasks = simulation->GetTaskManager();
    scene = simulation->GetSceneModel();
    human = simulation->GetHumanModel();
    ASSERT_NE(tasks, nullptr);
    ASSERT_NE(tasks->GetRootTask(), nullptr);
  }
  void StartOpenDoor() { Start({"-sc", "Data/Scenarios/OpenDoor.xml"}); }

  Task* TaskWithId(const std::string& id) { return tasks->GetTask(id); }
  // The first rule of the first task that has one, in the task manager's flat order.
  TaskRule* FirstRule() {
    for (unsigned i = 0; i < tasks->GetNumTasks(); ++i)
      if (tasks->GetTask(i)->GetNumRules() > 0) return tasks->GetTask(i)->GetRule(0u);
    return nullptr;
  }
  BoneIKChain* FirstIKChain() { return human->GetIKManager()->GetChain(0u); }
  ObjectPoiSet* FirstPoiSet() { return scene->GetMoveableObject(0u)->GetPoiSet(0u); }
  Bone* FirstBone() {
    for (int id = 0; id < Bone::NumBones; ++id)
      if (Bone* bone = human->GetBoneManager()->GetBone(static_cast<Bone::BID>(id))) return bone;
    return nullptr;
  }
  ObjectDofChain* FirstDofChain() { return scene->GetDofChain(0u); }
  // A new empty rule of the task, in the node tree.
  TaskRule* NewRule(const std::string& taskId, const std::string& name) {
    auto* rule = new TaskRule(name, taskId);
    TaskWithId(taskId)->AddRule(rule);
    KestrumNode::CleanUp();
    return rule;
  }

  EditorSession editor;
  Simulation* simulation = nullptr;
  TaskManager* tasks = nullptr;
  SceneModel* scene = nullptr;
  HumanModel* human = nullptr;
};

}  // namespace tessivotest
