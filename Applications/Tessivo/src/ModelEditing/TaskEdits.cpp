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
using R = TaskRuleResult;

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

// Whether the parameter of a condition type is an angle (stored in radians, shown in degrees).
bool angleParameter(C::Type type, ObjectDof* dof) {
  if (type == C::DistanceAll_CurrentAnglesToSpecificPose_LessThan ||
      type == C::DistanceAll_CurrentAnglesToSpecificPose_GreaterThan)
    return true;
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

// Result layouts, indexed by result type (types without an entry show the opening layout).
constexpr List N = List::None;
const ResultLayout kMessageLayout = {
    {nullptr, nullptr, nullptr, nullptr}, {N, N, N, N}, {"Message:", nullptr, nullptr}, 50, false};
const ResultLayout kResultLayouts[R::NumTypes] = {
    kMessageLayout,
    {{"State:", nullptr, nullptr, nullptr}, {List::States, N, N, N}, {}, 9, false},
    {{"State:", nullptr, nullptr, nullptr}, {List::States, N, N, N}, {}, 9, false},
    {{"IK Chain:", "Poi Set:", nullptr, nullptr},
     {List::IKChains, List::PoiSets, N, N},
     {"Duration(sec):", nullptr, nullptr},
     6,
     false},
    {{"Pose:", nullptr, nullptr, nullptr}, {List::Poses, N, N, N}, {}, 9, false},
    {{"Pose:", nullptr, nullptr, nullptr},
     {List::Poses, N, N, N},
     {"Duration(sec):", nullptr, nullptr},
     9,
     false},
    {{"IK Chain:", "Poi Set:", "Dof Chain:", "Target Config.:"},
     {List::IKChains, List::MovingPoiSets, List::DofChains, List::Configurations},
     {"Duration(sec):", nullptr, nullptr},
     9,
     false},
    kMessageLayout,  // PerformGesture: not offered
    {{"Bone:", "Moveable Object:", nullptr, nullptr},
     {List::Bones, List::Moveables, N, N},
     {},
     9,
     false},
    {{"Bone:", "Moveable Object:", nullptr, nullptr},
     {List::Bones, List::Moveables, N, N},
     {},
     9,
     false},
    {{nullptr, nullptr, nullptr, nullptr}, {N, N, N, N}, {}, 9, false},
    {{"Bone:", "Poi Set:", "Poi:", nullptr},
     {List::Bones, List::PoiSets, List::Pois, N},
     {},
     9,
     false},
    {{"Bone:", "Poi Set:", "Dof Chain:", "Target:"},
     {List::Bones, List::PoiSets, List::DofChains, List::Configurations},
     {},
     9,
     false},
    {{"Bone:", "Poi Set:", "Dof Chain:", "Target:"},
     {List::Bones, List::PoiSets, List::DofChains, List::Configurations},
     {},
     9,
     false},
    {{"IK Chain:", "IK Chain Node:", "Poi Set:", "Poi:"},
     {List::IKChains, List::ChainNodes, List::PoiSets, List::Pois},
     {},
     9,
     false},
    {{nullptr, nullptr, nullptr, nullptr}, {N, N, N, N}, {}, 9, true},
    {{"DoF Chain:", "Target:", nullptr, nullptr},
     {List::DofChains, List::Configurations, N, N},
     {},
     9,
     false},
    {{"State:", nullptr, nullptr, nullptr}, {List::Flags, N, N, N}, {}, 9, false},
    {{nullptr, nullptr, nullptr, nullptr}, {N, N, N, N}, {}, 9, false},
    // Walk To Position: the result holds no coordinates (the target comes from a gait-target
    // result), so none are asked for.
    {{nullptr, nullptr, nullptr, nullptr}, {N, N, N, N}, {}, 9, false},
    {{"", nullptr, nullptr, nullptr}, {List::DofChains, N, N, N}, {}, 9, false},
    kMessageLayout,
    kMessageLayout,
    kMessageLayout,
    kMessageLayout,
};

// The refusal for the first element the result type needs that its row could not supply.
wxString missingForResult(const ResultInput& in) {
  const ResultLayout& layout = ResultLayoutOf(in.type);
  for (int row = 0; row < 4; ++row) {
    switch (layout.list[row]) {
      case List::IKChains:
        if (!in.chain) return kNoIKChain;
        break;
      case List::ChainNodes:
        if (!in.node) return "There is no IK Chain Node selected";
        break;
      case List::PoiSets:
      case List::MovingPoiSets:
        if (!in.poiSet) return kNoPoiSets;
        break;
      case List::Pois:
        if (!in.poi) return "There are no Pois in the selected Poi Set";
        break;
      case List::Poses:
        if (!in.pose) return kNoPoses;
        break;
      case List::DofChains:
        if (!in.dofChain) return "There are no DoF Chains defined in the Scene Model";
        break;
      case List::Configurations:
        if (!in.configuration) return "There are no Configurations defined for the DoF Chain";
        break;
      case List::Bones:
        if (!in.bone) return "There is no Bone selected";
        break;
      case List::Moveables:
        if (!in.moveable) return "There are no Moveable Objects defined in the Scene Model";
        break;
      default:
        break;
    }
  }
  return wxString();
}

// The elements a result type holds, in slot order.
std::vector<KestrumNode*> resultElements(const ResultInput& in, TaskRule* rule) {
  switch (in.type) {
    case R::Type_SetTaskState: {
      Simulation* simulation = CVantorLibrary::Instance().GetSimulation();
      TaskManager* tasks = simulation ? simulation->GetTaskManager() : nullptr;
      Task* task = tasks && rule ? tasks->GetTask(rule->GetParentTaskId()) : nullptr;
      return {task};
    }
    case R::Type_SetRuleState:
      return {rule};
    case R::Type_MoveEndEffectorsToPoiSet:
      return {in.chain, in.poiSet};
    case R::Type_ApplyPoseInstantly:
    case R::Type_ApplyPose:
      return {in.pose};
    case R::Type_FollowPoiSetPath:
      return {in.chain, in.poiSet, in.dofChain, in.configuration};
    case R::Type_AttachBoneToMoveable:
    case R::Type_DeAttachBoneFromMoveable:
      return {in.bone, in.moveable};
    case R::Type_ReportFailure_CannotReach:
      return {in.bone, in.poi};
    case R::Type_ReportFailure_CannotPull:
    case R::Type_ReportFailure_CannotPush:
      return {in.bone, in.poiSet, in.dofChain, in.configuration};
    case R::Type_TranslateBody_EndEffectorToPoiSet:
      return {in.chain, in.node, in.poi};
    case R::Type_ApplySceneObjectConfiguration:
      return {in.dofChain, in.configuration};
    case R::Type_DisableObjectDofChain:
      return {in.dofChain};
    default:
      return {};
  }
}

// The parameters a result type is given, in slot order.
std::vector<double> resultParams(const ResultInput& in) {
  switch (in.type) {
    case R::Type_SetTaskState:
    case R::Type_SetRuleState:
    case R::Type_SetHumanoid_AttachToWorld:
      return {static_cast<double>(in.state)};
    case R::Type_MoveEndEffectorsToPoiSet:
    case R::Type_ApplyPose:
    case R::Type_FollowPoiSetPath:
      return {in.duration};
    case R::Type_SetCameraTransform:
      return {in.camera, in.camera + 6};
    default:
      return {};
  }
}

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

const char* const kResultTypeNames[20] = {"Display Message",
                                          "Set Task State",
                                          "Set Rule State",
                                          "Move End Effectors To POI Set",
                                          "Apply Pose Instantly",
                                          "Apply Pose",
                                          "Follow POI Set Path",
                                          "Attach Bone To Moveable",
                                          "Detach Bone From Moveable",
                                          "Detach All Moveables",
                                          "Report Failure (Cannot Reach)",
                                          "Report Failure (Cannot Pull)",
                                          "Report Failure (Cannot Push)",
                                          "Translate Body End Effector To Poi Set",
                                          "Set Camera Transform",
                                          "Apply Object Configuration",
                                          "Attach Avatar to World",
                                          "Discard Pending Avatar Motions",
                                          "Walk To Position",
                                          "Disable DoF Chain"};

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

TaskRuleResult::Type ResultTypeAt(int position) {
  return static_cast<R::Type>(position < 7 ? position : position + 1);
}

int ResultPosition(TaskRuleResult::Type type) {
  if (type < 0 || type > R::Type_DisableObjectDofChain || type == R::Type_PerformGesture) return -1;
  return type < R::Type_PerformGesture ? type : type - 1;
}

const ResultLayout& ResultLayoutOf(TaskRuleResult::Type type) {
  return type >= 0 && type < R::NumTypes ? kResultLayouts[type] : kMessageLayout;
}

wxString ApplyTaskResult(TaskRule* rule, TaskRuleResult*& result, const ResultInput& input) {
  const wxString missing = missingForResult(input);
  if (!missing.empty()) return missing;
  const std::vector<KestrumNode*> elements = resultElements(input, rule);
  for (KestrumNode* element : elements)
    if (!element) return "There is no Task for the Task Rule";
  if (!result) {
    if (!rule) return wxString();
    result = new TaskRuleResult(input.type);
    rule->AddResult(result);
  }
  for (unsigned i = 0; i < elements.size() && i < result->GetNumElements(); ++i)
    result->SetElement(i, elements[i]);
  const std::vector<double> params = resultParams(input);
  for (unsigned i = 0; i < params.size() && i < result->GetNumParams(); ++i)
    result->SetParam(i, params[i]);
  if (input.type == R::Type_DisplayMessage) result->SetMessage(input.message);
  return wxString();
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

}  // namespace taskedits

namespace taskedits {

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
