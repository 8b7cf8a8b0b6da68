#include "ModelEditing/TaskEdits.h"

#include <cmath>

#include <osg/Matrixd>

#include "Body/Bone.h"
#include "Body/BoneManager.h"
#include "Body/DataPredefined.h"
#include "Camera/Transform.h"
#include "Human/Model/HumanModel.h"
#include "ModelEditing/ModelEdits.h"
#include "Motion/IK/BoneIKChain.h"
#include "Motion/IK/BoneIKChainNode.h"
#include "Motion/IK/BoneIKManager.h"
#include "Scene/MoveableObject.h"
#include "Scene/ObjectConfiguration.h"
#include "Scene/ObjectDof.h"
#include "Scene/ObjectDofChain.h"
#include "Scene/ObjectPoi.h"
#include "Scene/ObjectPoiSet.h"
#include "Scene/SceneModel.h"
#include "Scene/StaticObject.h"
#include "Simulation/CVantorLibrary.h"
#include "Simulation/Simulation.h"
#include "Simulation/Tasks/Task.h"
#include "Simulation/Tasks/TaskManager.h"
#include "Simulation/Tasks/TaskRule.h"

namespace taskedits {

namespace {

using C = TaskRuleCondition;

const char* const kNoPoiSets = "There are no Poi Sets defined in the Scene Model";
const char* const kNoIKChain = "There is no IK Chain selected";
const char* const kNoPoses = "There are no Avatar poses defined";
const char* const kNoDofs = "There are no DoFs defined in the Scene Model";

void addPoiSets(Candidates& out, StaticObject* object) {
  for (unsigned i = 0; i < object->GetNumPoiSets(); ++i)
    out.Add(object->GetPoiSet(i)->GetName(), object->GetPoiSet(i));
}

void poiSetsOf(Candidates& out, SceneModel* scene, bool moveables) {
  if (!scene) return;
  const unsigned count = moveables ? scene->GetNumMoveableObjects() : scene->GetNumStaticObjects();
  for (unsigned i = 0; i < count; ++i)
    addPoiSets(out, moveables ? static_cast<StaticObject*>(scene->GetMoveableObject(i))
                              : scene->GetStaticObject(i));
}

// The first set of the name of the last object (of one kind) that has one.
ObjectPoiSet* lastSetNamed(SceneModel* scene, const std::string& name, bool moveables) {
  ObjectPoiSet* found = nullptr;
  const unsigned count = moveables ? scene->GetNumMoveableObjects() : scene->GetNumStaticObjects();
  for (unsigned i = 0; i < count; ++i) {
    StaticObject* object = moveables ? static_cast<StaticObject*>(scene->GetMoveableObject(i))
                                     : scene->GetStaticObject(i);
    for (unsigned s = 0; s < object->GetNumPoiSets(); ++s) {
      if (object->GetPoiSet(s)->GetName() != name) continue;
      found = object->GetPoiSet(s);
      break;
    }
  }
  return found;
}

Candidates texts(std::initializer_list<const char*> names) {
  Candidates out;
  for (const char* name : names) out.Add(name, nullptr);
  return out;
}

// Whether the parameter is converted between the degrees the dialog shows and the radians the
// condition holds: only the value of a rotational DoF. The task engine compares that parameter
// with the DoF's value, held in radians, and the scenario reader converts the degrees of the file
// on reading; so the "Value (m or deg):" row takes degrees, as the file does, and a condition made
// here tests the same angle as one read from a file. A pose difference is shown and taken as the
// model holds it (radians): its row, "Distance (m):", offers no degrees to convert from.
bool angleParameter(C::Type type, ObjectDof* dof) {
  return (type == C::DofValue_GreaterThan || type == C::DofValue_LessThan) && dof &&
         dof->GetType() == ObjectDof::DT_Rotational;
}

// The refusal for the first pick the condition type needs that is missing; empty when all are
// there.
wxString missingForCondition(const ConditionInput& in) {
  switch (in.type) {
    case C::DistanceAverage_EndEffectorsFromPoiSet_GreaterThan:
    case C::DistanceAverage_EndEffectorsFromPoiSet_LessThan:
      if (!in.poiSet) return kNoPoiSets;
      return in.chain ? wxString() : wxString(kNoIKChain);
    case C::DistanceAll_CurrentAnglesToSpecificPose_LessThan:
    case C::DistanceAll_CurrentAnglesToSpecificPose_GreaterThan:
    case C::L0_ComparePoseValid:
    case C::L0_ComparePoseInvalid:
      return in.pose ? wxString() : wxString(kNoPoses);
    case C::DofValue_GreaterThan:
    case C::DofValue_LessThan:
      return in.dof ? wxString() : wxString(kNoDofs);
    case C::TaskJustStarted:
    case C::TaskNotStarted:
    case C::TimeSinceTaskStarted_GreaterThan:
    case C::TimesTaskHasBeenCalled_GreaterThan:
      return in.task ? wxString() : wxString("There is no Task selected");
    case C::TimeSinceRuleStarted_GreaterThan:
    case C::TimesRuleHasBeenCalled:
    case C::TimesRuleHasBeenCalled_GreaterThan:
    case C::RuleStateIs:
      return in.rule ? wxString() : wxString("There is no Task Rule selected");
    case C::HumanoidIsFree:
      return in.human ? wxString() : wxString("There is no Humanoid loaded");
    default:
      return wxString();
  }
}

void writeCondition(TaskRuleCondition* condition, const ConditionInput& in) {
  double value = in.value;
  if (angleParameter(in.type, in.dof)) value *= modeledits::kRadiansPerDegree;
  switch (in.type) {
    case C::TaskJustStarted:
    case C::TaskNotStarted:
      condition->SetElement(0, in.task);
      break;
    case C::TimeSinceTaskStarted_GreaterThan:
    case C::TimesTaskHasBeenCalled_GreaterThan:
      condition->SetElement(0, in.task);
      condition->SetParam(0, value);
      break;
    case C::TimeSinceRuleStarted_GreaterThan:
    case C::TimesRuleHasBeenCalled:
    case C::TimesRuleHasBeenCalled_GreaterThan:
      condition->SetElement(0, in.rule);
      condition->SetParam(0, value);
      break;
    case C::DistanceAverage_EndEffectorsFromPoiSet_GreaterThan:
    case C::DistanceAverage_EndEffectorsFromPoiSet_LessThan:
      condition->SetElement(1, in.poiSet);
      condition->SetElement(0, in.chain);
      condition->SetParam(0, value);
      break;
    case C::RuleStateIs:
      condition->SetElement(0, in.rule);
      condition->SetParam(0, in.state);
      break;
    case C::DistanceAll_CurrentAnglesToSpecificPose_LessThan:
    case C::DistanceAll_CurrentAnglesToSpecificPose_GreaterThan:
      condition->SetElement(0, in.pose);
      condition->SetParam(0, value);
      break;
    case C::DofValue_GreaterThan:
    case C::DofValue_LessThan:
      condition->SetElement(0, in.dof);
      condition->SetParam(0, value);
      break;
    case C::HumanoidIsFree:
      condition->SetElement(0, in.human);
      break;
    case C::L0_ComparePoseValid:
    case C::L0_ComparePoseInvalid:
      condition->SetElement(0, in.pose);
      break;
    default:
      break;
  }
}

const ConditionLayout kConditionLayouts[19] = {
    {"Task:", List::Tasks, nullptr, List::None, nullptr, false},
    {"Task:", List::Tasks, nullptr, List::None, nullptr, false},
    {"Rule:", List::Rules, nullptr, List::None, "Time (s):", false},
    {"Task:", List::Tasks, nullptr, List::None, "Time (s):", false},
    {"Rule:", List::Rules, nullptr, List::None, "Times:", true},
    {"Rule:", List::Rules, nullptr, List::None, "Times:", true},
    {"Task:", List::Tasks, nullptr, List::None, "Time (s):", true},
    {"IK Chain:", List::IKChains, "Poi Set:", List::PoiSets, "Distance (m):", false},
    {"IK Chain:", List::IKChains, "Poi Set:", List::PoiSets, "Distance (m):", false},
    {"Rule:", List::Rules, "State:", List::States, nullptr, false},
    {"Pose:", List::Poses, nullptr, List::None, "Distance (m):", false},
    {"Pose:", List::Poses, nullptr, List::None, "Distance (m):", false},
    {nullptr, List::None, nullptr, List::None, nullptr, false},
    {"DoF Chain:", List::DofChains, "Dof:", List::Dofs, "Value (m or deg):", false},
    {"DoF Chain:", List::DofChains, "Dof:", List::Dofs, "Value (m or deg):", false},
    {"Choice:", List::TrueFalse, nullptr, List::None, nullptr, false},
    {nullptr, List::None, nullptr, List::None, nullptr, false},
    {"Pose:", List::Poses, nullptr, List::None, nullptr, false},
    {"Pose:", List::Poses, nullptr, List::None, nullptr, false},
};

}  // namespace

const char* const kConditionTypeNames[19] = {
    "Task Just Started",
    "Task Not Started",
    "Time Since Rule Started >",
    "Time Since Task Started >",
    "Times Rule Has Been Called =",
    "Times Rule Has Been Called >",
    "Times Task Has Been Called >",
    "End Effectors Avg. Distance From PoiSet >",
    "End Effectors Avg. Distance From PoiSet <",
    "Rule State Is",
    "Difference btw. Current and Predefined Posture Angles <",
    "Difference btw. Current and Predefined Posture Angles >",
    "On Load Scenario",
    "DoF Value >",
    "DoF Value <",
    "Humanoid Inactive",
    "Level 0: Go to next task",
    "Level 0: Predefined Pose Valid",
    "Level 0: Predefined Pose Invalid"};

int Candidates::Find(const std::string& name) const {
  for (size_t i = 0; i < names.size(); ++i)
    if (names[i] == name) return static_cast<int>(i);
  return -1;
}

Candidates ListOf(List list, Simulation* simulation) {
  Candidates out;
  switch (list) {
    case List::States:
      return texts({"NotStarted", "Running", "Succeded", "Failed"});
    case List::TrueFalse:
      return texts({"True", "False"});
    case List::Flags:
      return texts({"False", "True"});
    default:
      break;
  }
  if (!simulation) return out;
  TaskManager* tasks = simulation->GetTaskManager();
  SceneModel* scene = simulation->GetSceneModel();
  HumanModel* human = simulation->GetHumanModel();
  switch (list) {
    case List::Tasks:
      for (unsigned i = 0; tasks && i < tasks->GetNumTasks(); ++i)
        out.Add(tasks->GetTask(i)->GetName(), tasks->GetTask(i));
      break;
    case List::Rules:
      for (unsigned i = 0; tasks && i < tasks->GetNumTasks(); ++i)
        for (unsigned r = 0; r < tasks->GetTask(i)->GetNumRules(); ++r)
          out.Add(tasks->GetTask(i)->GetRule(r)->GetName(), tasks->GetTask(i)->GetRule(r));
      break;
    case List::IKChains:
      for (unsigned i = 0;
           human && human->GetIKManager() && i < human->GetIKManager()->GetNumChains(); ++i)
        out.Add(human->GetIKManager()->GetChain(i)->GetName(), human->GetIKManager()->GetChain(i));
      break;
    case List::PoiSets:
      poiSetsOf(out, scene, true);
      poiSetsOf(out, scene, false);
      break;
    case List::MovingPoiSets:
      poiSetsOf(out, scene, !scene || scene->GetNumMoveableObjects() > 0);
      break;
    case List::Poses:
      for (unsigned i = 0; tasks && i < tasks->GetNumPoses(); ++i)
        out.Add(tasks->GetPose(i)->GetName(), tasks->GetPose(i));
      break;
    case List::DofChains:
      for (unsigned i = 0; scene && i < scene->GetNumDofChains(); ++i)
        out.Add(scene->GetDofChain(i)->GetName(), scene->GetDofChain(i));
      break;
    case List::Bones:
      for (int id = 0; human && human->GetBoneManager() && id < Bone::NumBones; ++id)
        if (Bone* bone = human->GetBoneManager()->GetBone(static_cast<Bone::BID>(id)))
          out.Add(bone->GetName(), bone);
      break;
    case List::Moveables:
      for (unsigned i = 0; scene && i < scene->GetNumMoveableObjects(); ++i)
        out.Add(scene->GetMoveableObject(i)->GetName(), scene->GetMoveableObject(i));
      break;
    default:
      break;
  }
  return out;
}

Candidates ChildrenOf(List list, KestrumNode* parent) {
  Candidates out;
  if (!parent) return out;
  if (list == List::Dofs) {
    if (ObjectDofChain* chain = parent->AsObjectDofChain())
      for (unsigned i = 0; i < chain->GetNumDof(); ++i)
        out.Add(chain->GetDof(i)->GetName(), chain->GetDof(i));
  } else if (list == List::Configurations) {
    if (ObjectDofChain* chain = parent->AsObjectDofChain())
      for (unsigned i = 0; i < chain->GetNumPredefinedConfigurationsFromPool(); ++i)
        out.Add(chain->GetPredefinedConfigurationFromPool(i)->GetId(),
                chain->GetPredefinedConfigurationFromPool(i));
  } else if (list == List::Pois) {
    if (ObjectPoiSet* set = parent->AsObjectPoiSet())
      for (unsigned i = 0; i < set->GetNumPois(); ++i)
        out.Add(set->GetPoi(i)->GetName(), set->GetPoi(i));
  } else if (list == List::ChainNodes) {
    if (BoneIKChain* chain = parent->AsBoneIKChain())
      for (unsigned i = 0; i < chain->GetNumNodes(); ++i)
        out.Add(chain->GetNode(i)->GetName(), chain->GetNode(i));
  }
  return out;
}

ObjectPoiSet* PoiSetNamed(Simulation* simulation, const std::string& name, bool movingOnly) {
  SceneModel* scene = simulation ? simulation->GetSceneModel() : nullptr;
  if (!scene) return nullptr;
  if (ObjectPoiSet* set = lastSetNamed(scene, name, true)) return set;
  if (movingOnly && scene->GetNumMoveableObjects() > 0) return nullptr;
  return lastSetNamed(scene, name, false);
}

wxString ApplyTaskRule(Task* task, TaskRule*& rule, const std::string& name) {
  if (rule) {
    rule->SetName(name);
    return wxString();
  }
  if (!task) return wxString();
  if (task->GetRule(name)) return "A Task Rule with this name\nalready exists";
  rule = new TaskRule(name, task->GetId());
  task->AddRule(rule);
  return wxString();
}

const ConditionLayout& ConditionLayoutOf(TaskRuleCondition::Type type) {
  return kConditionLayouts[type >= 0 && type < 19 ? type : C::OnLoadScenario];
}

wxString ApplyTaskCondition(TaskRule* rule, TaskRuleCondition*& condition,
                            const ConditionInput& input) {
  const wxString missing = missingForCondition(input);
  if (!missing.empty()) return missing;
  if (!condition) {
    if (!rule) return wxString();
    condition = new TaskRuleCondition(input.type);
    rule->AddCondition(condition);
  }
  writeCondition(condition, input);
  return wxString();
}

double ShownConditionValue(TaskRuleCondition* condition) {
  KestrumNode* element = condition->GetElement(0);
  ObjectDof* dof = element ? element->AsObjectDof() : nullptr;
  const double value = condition->GetParam(0);
  return angleParameter(condition->GetType(), dof) ? value * modeledits::kDegreesPerRadian : value;
}

Placement PlacementOfLookAt(const osg::Vec3d& eye, const osg::Vec3d& centre, const osg::Vec3d& up) {
  const osg::Vec3f e(eye), c(centre), u(up);
  // The simulation's camera looks along its y with z up; the scene graph's along -z with y up.
  const osg::Matrixd view = osg::Matrixd::lookAt(osg::Vec3d(e), osg::Vec3d(c), osg::Vec3d(u));
  const osg::Matrixd world =
      osg::Matrixd::rotate(-osg::PI_2, osg::Vec3d(1, 0, 0)) * osg::Matrixd::inverse(view);
  const osg::Vec3d radians = platform::Transform::MatrixToEulers(world);
  Placement placement;
  placement.position = osg::Vec3d(e);
  placement.hpr = osg::Vec3d(osg::RadiansToDegrees(radians.x()), osg::RadiansToDegrees(radians.y()),
                             osg::RadiansToDegrees(radians.z()));
  return placement;
}

osg::Matrixd ViewMatrixOf(const Placement& placement) {
  platform::Transform transform;
  transform.SetTranslation(placement.position);
  transform.SetRotation(placement.hpr);
  return osg::Matrixd::inverse(transform.GetMatrix()) *
         osg::Matrixd::rotate(-osg::PI_2, osg::Vec3d(1, 0, 0));
}

modeledits::ChainButtons TaskButtons(KestrumNode* payload, const wxString& label,
                                     KestrumNode* parentPayload) {
  modeledits::ChainButtons b;
  b.changed = true;
  KestrumNode* parent = payload ? payload->GetNodeParent() : nullptr;
  const bool inRule = parent && parent->AsTaskRule();
  if (payload && payload->AsTaskRule()) {
    b = {true,          false,      false, true, true, "Add Rule", "Add a new Task Condition",
         "Remove Task", "Edit Task"};
  } else if (payload && payload->AsTaskRuleCondition()) {
    b = {true,
         true,
         inRule,
         true,
         true,
         "Add Condition",
         "Add a new Task Condition",
         "Remove Condition",
         "Edit Condition"};
  } else if (payload && payload->AsTaskRuleResult()) {
    b = {true,
         true,
         inRule,
         true,
         true,
         "Add Result",
         "Add a new Task Result",
         "Remove Result",
         "Edit Resut"};
  } else if (payload) {
    // A task: nothing on the page acts on it.
    b.addLabel = "Add Rule";
  } else if (label == "Rules") {
    b.addEnabled = parentPayload && parentPayload->AsTask();
    b.addLabel = "Add Rule";
    b.addTip = "Add a new Task Rule";
  } else if (label == "Conditions" || label == "Results") {
    const bool conditions = label == "Conditions";
    b.addEnabled = parentPayload && parentPayload->AsTaskRule();
    b.addLabel = conditions ? "Add Condition" : "Add Result";
    b.addTip = conditions ? "Add a new Task Condition" : "Add a new Task Result";
  } else {
    b.addLabel = "Add Task";
    b.addTip = "Add a new Task";
  }
  return b;
}

}  // namespace taskedits
