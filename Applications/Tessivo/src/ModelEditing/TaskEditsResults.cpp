// The result side of the task edits: the result types the dialog offers, how it lays each out,
// and what OK writes into a result.
#include <vector>

#include "Body/Bone.h"
#include "Body/DataPredefined.h"
#include "ModelEditing/EditingDialogs.h"
#include "ModelEditing/TaskEdits.h"
#include "Motion/IK/BoneIKChain.h"
#include "Motion/IK/BoneIKChainNode.h"
#include "Scene/MoveableObject.h"
#include "Scene/ObjectConfiguration.h"
#include "Scene/ObjectDofChain.h"
#include "Scene/ObjectPoi.h"
#include "Scene/ObjectPoiSet.h"
#include "Simulation/CVantorLibrary.h"
#include "Simulation/Simulation.h"
#include "Simulation/Tasks/Task.h"
#include "Simulation/Tasks/TaskManager.h"
#include "Simulation/Tasks/TaskRule.h"

namespace taskedits {

namespace {

using R = TaskRuleResult;

const char* const kNoPoiSets = "There are no Poi Sets defined in the Scene Model";
const char* const kNoIKChain = "There is no IK Chain selected";
const char* const kNoPoses = "There are no Avatar poses defined";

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
    {{"Bone:", "Moveable Object:", nullptr, nullptr},
     {List::Bones, List::Moveables, N, N},
     {},
     9,
     false},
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
      TaskManager* tasks = modeledits::CurrentTaskManager();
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
    case R::Type_GraspMoveable:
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
      return {in.state};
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

const char* const kResultTypeNames[21] = {"Display Message",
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
                                          "Disable DoF Chain",
                                          "Grasp Moveable"};

// The last offered position: the grasp, after the types up to DisableObjectDofChain.
const int kGraspPosition = 20;

TaskRuleResult::Type ResultTypeAt(int position) {
  if (position == kGraspPosition) return R::Type_GraspMoveable;
  return static_cast<R::Type>(position < 7 ? position : position + 1);
}

int ResultPosition(TaskRuleResult::Type type) {
  if (type == R::Type_GraspMoveable) return kGraspPosition;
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

}  // namespace taskedits
