// Acting of a task rule result: the log frame, the dispatch by type and the verbs that do not
// move the virtual human (states, links, failure reports, scene, camera, trackers, wheelchair).
// The motion verbs are in TaskRuleResultMotion.cpp.
#include <cstdio>
#include <sstream>
#include <string>

#include "Body/Bone.h"
#include "Body/BoneJoint.h"
#include "Body/BoneJointManager.h"
#include "Body/BonePoi.h"
#include "Body/BoneTracker.h"
#include "Body/DataKinematicSequence.h"
#include "Foundation/SimMath.h"
#include "Human/Model/HumanModel.h"
#include "Human/Model/MotionManager.h"
#include "Human/Model/WalkingAid.h"
#include "Motion/Grasp/GraspModule.h"
#include "Motion/IK/BoneIKChain.h"
#include "Motion/IK/BoneIKChainNode.h"
#include "Motion/Walk/GaitModule.h"
#include "Motion/Wheelchair/WheelchairGoal.h"
#include "Motion/Wheelchair/WheelchairModel.h"
#include "Motion/Wheelchair/WheelchairPlanner.h"
#include "Scene/MoveableObject.h"
#include "Scene/MoveableToHumanLink.h"
#include "Scene/ObjectConfiguration.h"
#include "Scene/ObjectDofChain.h"
#include "Scene/ObjectPoi.h"
#include "Scene/ObjectPoiSet.h"
#include "Simulation/Simulation.h"
#include "Simulation/Tasks/Task.h"
#include "Simulation/Tasks/TaskManager.h"
#include "Simulation/Tasks/TaskRule.h"
#include "Simulation/Tasks/TaskRuleResult.h"
#include "Simulation/WheelchairUser.h"

namespace {

// A name between double quotes, as the action log shows names.
std::string quotedActName(const std::string& name) { return "\"" + name + "\""; }

// A number as the action log writes it (the stream's default format).
std::string actNumber(double value) {
  std::ostringstream out;
  out << value;
  return out.str();
}

// The feedback text of a C format with one number, at most 1024 characters.
std::string formatFeedback(const char* format, double value) {
  char buffer[1024];
  std::snprintf(buffer, sizeof(buffer), format, value);
  return buffer;
}

// The walk of a human seated in the wheelchair: the chair is driven to the walk's target instead,
// and a place it cannot get to fails the current task with the reason as the feedback.
void actDrive(Simulation* simulation, std::string& text) {
  const double* target = simulation->GetHumanModel()->GetGaitModule()->GetTargetPos();
  text += " driving the wheelchair to (" + actNumber(target[0]) + ", " + actNumber(target[1]) + ")";
  const std::string why = WheelchairUser::DriveTo(*simulation, target);
  if (why.empty()) return;
  text += ": " + why;
  TaskManager* manager = simulation->GetTaskManager();
  manager->SetCurrentFeedback(why);
  if (Task* task = manager->GetCurrentTask()) task->SetCurrentState(Task::Failed);
}

}  // namespace

void TaskRuleResult::Act() {
  std::string text = "task action \"" + typeText() + "\": ";
  const std::string refusal = walkingAidRefusal();
  if (!refusal.empty()) {
    // The verb does nothing: the hand it would move holds the aid.
    TaskManager* manager = m_simulationPtr->GetTaskManager();
    manager->SetCurrentFeedback(refusal + "\n");
    if (Task* task = manager->GetCurrentTask()) task->SetCurrentState(Task::Failed);
    SimLog(text + refusal + "\n");
    return;
  }
  switch (m_type) {
    case Type_DisplayMessage:
      text += m_message;
      break;
    case Type_SetTaskState:
    case Type_SetRuleState:
      actStateVerb(text);
      break;
    case Type_MoveEndEffectorsToPoiSet:
      actMoveEndEffectorsToPoiSet(text);
      break;
    case Type_ApplyPoseInstantly:
      actApplyPoseInstantly(text);
      break;
    case Type_ApplyPose:
      actApplyPose(text);
      break;
    case Type_FollowPoiSetPath:
      actFollowPoiSetPath(text);
      break;
    case Type_PerformGesture:
      actPerformGesture(text);
      break;
    case Type_AttachBoneToMoveable:
    case Type_DeAttachBoneFromMoveable:
    case Type_DeAttachAllMoveables:
      actLinkVerb(text);
      break;
    case Type_GraspMoveable:
      actGraspMoveable(text);
      break;
    case Type_ReportFailure_CannotReach:
    case Type_ReportFailure_CannotPull:
    case Type_ReportFailure_CannotPush:
      actReportFailure();
      break;
    case Type_TranslateBody_EndEffectorToPoiSet:
    case Type_SetCameraTransform:
    case Type_ApplySceneObjectConfiguration:
    case Type_SetHumanoid_AttachToWorld:
    case Type_DisableObjectDofChain:
      actSceneVerb(text);
      break;
    case Type_DiscardAnyPendingMotionActions:
      m_simulationPtr->GetHumanModel()->GetMotionManager()->DiscardAnyActionsPending();
      WheelchairUser::StopDrive(*m_simulationPtr);
      break;
    case Type_WalkToTarget:
      if (WheelchairUser::IsSeated(*m_simulationPtr))
        actDrive(m_simulationPtr, text);
      else
        m_simulationPtr->GetHumanModel()->GetGaitModule()->StartWalking();
      break;
    case Type_SetGaitTarget: {
      double position[3] = {GetParam(0), GetParam(1), GetParam(2)};
      element<HumanModel>(0)->GetGaitModule()->SetTargetPos(position);
      break;
    }
    case Type_SetTrackerEnabled:
      actSetTrackerEnabled();
      break;
    case Type_WheelchairSetStart:
    case Type_WheelchairSetGoal:
      actWheelchairVerb();
      break;
    default:
      break;
  }
  if (!text.empty()) SimLog(text + "\n");
}

std::string TaskRuleResult::walkingAidRefusal() {
  HumanModel* human = m_simulationPtr ? m_simulationPtr->GetHumanModel() : nullptr;
  if (!human) return std::string();
  const WalkingAid aid(human->GetPerson().GetMobilityAid());
  if (aid.GetAid() != UserModelPerson::MobilityAid::Cane &&
      aid.GetAid() != UserModelPerson::MobilityAid::Walker)
    return std::string();
  WalkingAid::Hands hands;
  switch (m_type) {
    case Type_MoveEndEffectorsToPoiSet:
    case Type_FollowPoiSetPath:
      hands = WalkingAid::HandsOfChain(element<BoneIKChain>(0));
      break;
    case Type_PerformGesture:
      hands = WalkingAid::HandsOfChain(element<BoneIKChain>(2));
      break;
    case Type_AttachBoneToMoveable:
    case Type_GraspMoveable:
      hands = WalkingAid::HandsOfBone(element<Bone>(0));
      break;
    default:
      return std::string();
  }
  // A walk is under way while its motion is queued.
  bool walking = false;
  const MotionManager* motions = human->GetMotionManager();
  for (unsigned i = 0; i < motions->GetNumKinematicSequences(); ++i)
    walking = walking || motions->GetKinematicSequence(i)->GetId() == "gait_module";
  return aid.GetHandsRefusal(hands, walking);
}

void TaskRuleResult::actStateVerb(std::string& text) {
  const int state = static_cast<int>(GetParam(0));
  // A state set in code may be none of the four: its text stays empty.
  const bool known = state >= 0 && state < TaskRule::NumStates;
  if (m_type == Type_SetTaskState) {
    Task* task = element<Task>(0);
    text += " changing state of task " + quotedActName(task->GetId()) + " to " +
            (known ? Task::s_vStateToStr[state] : std::string());
    task->SetCurrentState(static_cast<Task::State>(state));
    return;
  }
  TaskRule* rule = element<TaskRule>(0);
  text += " changing state of rule " + quotedActName(rule->GetName()) + " to " +
          (known ? TaskRule::s_vStateToStr[state] : std::string());
  rule->SetCurrentState(static_cast<TaskRule::State>(state));
}

void TaskRuleResult::actLinkVerb(std::string& text) {
  TaskManager* manager = m_simulationPtr->GetTaskManager();
  if (m_type == Type_DeAttachAllMoveables) {
    manager->RemoveAllMoveableToHumanLinks();
    return;
  }
  Bone* bone = element<Bone>(0);
  MoveableObject* moveable = element<MoveableObject>(1);
  if (m_type == Type_AttachBoneToMoveable) {
    text += " attaching bone " + quotedActName(bone->GetName()) + " to moveable " +
            quotedActName(moveable->GetNodeName()) + " (link margin=" + actNumber(GetParam(0)) +
            "m)";
    manager->AddMoveableToHumanLink(
        new MoveableToHumanLink(bone, moveable, MoveableToHumanLink::LT_Ball, GetParam(0)));
    return;
  }
  text += " deattaching bone " + quotedActName(bone->GetName()) + " from moveable " +
          quotedActName(moveable->GetNodeName());
  manager->RemoveMoveableToHumanLink(bone, moveable);
}

void TaskRuleResult::actGraspMoveable(std::string& text) {
  Bone* bone = element<Bone>(0);
  MoveableObject* moveable = element<MoveableObject>(1);
  text += " closing bone " + quotedActName(bone->GetName()) + " on moveable " +
          quotedActName(moveable->GetNodeName());
  const GraspModule::Hand hand = bone->GetName() == GraspModule::s_vStrHandName[GraspModule::Left]
                                     ? GraspModule::Left
                                     : GraspModule::Right;
  TaskManager* manager = m_simulationPtr->GetTaskManager();
  // The module is built on the human as it stands now: a user's body replaces the bones.
  HumanModel* human = m_simulationPtr->GetHumanModel();
  GraspModule* grasp = human->GetGraspModule();
  grasp->SetHumanModel(human);
  grasp->Init();
  if (!grasp->CloseHandOnObject(hand, moveable)) {
    const std::string why = "The hand cannot hold the " + moveable->GetNodeName();
    text += ": " + why;
    manager->SetCurrentFeedback(why + "\n");
    if (Task* task = manager->GetCurrentTask()) task->SetCurrentState(Task::Failed);
    return;
  }
  text += ": holding it";
  manager->AddMoveableToHumanLink(
      new MoveableToHumanLink(bone, moveable, MoveableToHumanLink::LT_Ball, 0.0));
}

void TaskRuleResult::actReportFailure() {
  TaskManager* manager = m_simulationPtr->GetTaskManager();
  // A walker user reached from inside the frame, back from the task's place, and a wheelchair
  // user from the seat: the failure says so.
  std::string standing;
  if (HumanModel* human = m_simulationPtr->GetHumanModel()) {
    const double back = WalkingAid(human->GetPerson().GetMobilityAid()).GetStandBack();
    if (back > 0.0)
      standing = formatFeedback("The user stands inside the walker's frame, %g m back.\n", back);
    else if (human->GetPerson().UsesWheelchair())
      standing = "The user sits in the wheelchair.\n";
  }
  if (m_type == Type_ReportFailure_CannotReach) {
    const double distance = SimMath::GetDistance3D(element<Bone>(0)->GetPosAbs(),
                                                   element<ObjectPoi>(1)->GetPosAbsPtr());
    manager->SetCurrentFeedback(
        formatFeedback("Cannot reach target!\nDistance from target: %fcm.\n", distance * 100.0) +
        standing);
    return;
  }
  ObjectPoiSet* set = element<ObjectPoiSet>(1);
  const double distance = element<ObjectDofChain>(2)->GetDistanceFromConfigurationByPoi(
      element<ObjectConfiguration>(3), set->GetPoi(0u));
  const char* format =
      m_type == Type_ReportFailure_CannotPull
          ? "Cannot pull object to desired destination.\nDistance from target position: %f cm."
          : "Cannot push object to desired destination.\nDistance from target position: %f cm.";
  manager->SetCurrentFeedback(formatFeedback(format, distance * 100.0) +
                              (standing.empty() ? "" : "\n" + standing));
}

void TaskRuleResult::actSceneVerb(std::string& text) {
  switch (m_type) {
    case Type_TranslateBody_EndEffectorToPoiSet: {
      HumanModel* human = m_simulationPtr->GetHumanModel();
      element<BoneIKChain>(0)->ApplyConfiguration(human->GetJointManager()->GetDataConfiguration());
      double effector[3], offset[3];
      element<BoneIKChainNode>(1)->GetEffectorPosAbs(effector);
      SimMath::GetDiff3D(element<ObjectPoi>(2)->GetPosAbsPtr(), effector, offset);
      human->AddTranslation(offset[0], offset[1], offset[2]);
      break;
    }
    case Type_SetCameraTransform:
      text += " moving camera to pos=(" + actNumber(GetParam(0)) + ", " + actNumber(GetParam(1)) +
              ", " + actNumber(GetParam(2)) + ")" + " euler angles: " + actNumber(GetParam(3)) +
              ", " + actNumber(GetParam(4)) + ", " + actNumber(GetParam(5));
      m_simulationPtr->SetCameraTransform(GetParam(0), GetParam(1), GetParam(2), GetParam(3),
                                          GetParam(4), GetParam(5));
      break;
    case Type_ApplySceneObjectConfiguration:
      element<ObjectDofChain>(0)->ApplyConfiguration(element<ObjectConfiguration>(1));
      break;
    case Type_SetHumanoid_AttachToWorld:
      m_simulationPtr->GetHumanModel()->SetAttachToWorldEnabled(GetParam(0) >= 0.5);
      break;
    case Type_DisableObjectDofChain:
      element<ObjectDofChain>(0)->SetEnable(false);
      break;
    default:
      break;
  }
}

void TaskRuleResult::actSetTrackerEnabled() {
  KestrumNode* node = GetElement(0);
  BoneTracker* tracker = nullptr;
  if (Bone* bone = node ? node->AsBone() : nullptr) tracker = bone->GetTracker();
  if (BoneJoint* joint = node ? node->AsBoneJoint() : nullptr) tracker = joint->GetTracker();
  if (BonePoi* poi = node ? node->AsBonePoi() : nullptr) tracker = poi->GetTracker();
  if (!tracker) SimLogError("0683");
  tracker->StartTracking();
}

void TaskRuleResult::actWheelchairVerb() {
  WheelchairModel* chair = element<WheelchairModel>(0);
  double position[3] = {GetParam(0), GetParam(1), GetParam(2)};
  if (m_type == Type_WheelchairSetGoal) {
    // A chair placed in no scene has no planner, so no goal to set.
    if (WheelchairPlanner* planner = chair->GetPlanner()) planner->GetGoal()->SetPos(position);
    return;
  }
  double rotation[4];
  SimMath::ConvertAxisAngleToQuaternion(GetParam(3), 0.0, 0.0, 1.0, rotation[0], rotation[1],
                                        rotation[2], rotation[3]);
  chair->ConvertTransformBaseToValid(position, rotation, false);
  chair->SetTransform(position, rotation);
}
