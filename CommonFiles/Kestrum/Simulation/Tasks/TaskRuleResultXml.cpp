// Reading a task-rule result element of a scenario file. Every name is looked up in the current
// simulation; a name that finds nothing sets its error flag and leaves the element unset, so the
// scenario reader refuses the scenario with its own message instead of the process ending here.
#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include <xercesc/dom/DOMElement.hpp>

#include "Body/BoneManager.h"
#include "Body/DataPredefined.h"
#include "Foundation/SimXml.h"
#include "Human/Model/HumanModel.h"
#include "Motion/Grasp/GraspModule.h"
#include "Motion/IK/BoneIKChain.h"
#include "Motion/IK/BoneIKManager.h"
#include "Motion/Wheelchair/WheelchairModel.h"
#include "Scene/MoveableObject.h"
#include "Scene/ObjectConfiguration.h"
#include "Scene/ObjectDofChain.h"
#include "Scene/ObjectPoi.h"
#include "Scene/ObjectPoiSet.h"
#include "Scene/SceneModel.h"
#include "Scene/VirtualCamera.h"
#include "Scene/VirtualGesture.h"
#include "Simulation/Simulation.h"
#include "Simulation/Tasks/Task.h"
#include "Simulation/Tasks/TaskError.h"
#include "Simulation/Tasks/TaskManager.h"
#include "Simulation/Tasks/TaskRule.h"
#include "Simulation/Tasks/TaskRuleResult.h"

namespace {

// The attributes of one result element and the lookups of its names, each of which notes in the
// error set what it could not find.
class ResultElementReader {
 public:
  ResultElementReader(xercesc::DOMElement* element, TaskError& errors)
      : m_element(element), m_errors(&errors), m_simulation(KestrumObject::GetSimulationPointer()) {
    for (int i = 0; i < 4; ++i)
      m_data[i] = SimXml::GetElementAttribute(element, "data" + std::to_string(i + 1));
    m_param[0] = SimXml::GetElementAttribute(element, "param1");
    m_param[1] = SimXml::GetElementAttribute(element, "param2");
  }
  VANTOR_DEFAULT_COPY_AND_MOVE(ResultElementReader);

  const std::string& Data(int i) const { return m_data[i - 1]; }
  const std::string& Param(int i) const { return m_param[i - 1]; }

  HumanModel* Human() const { return m_simulation ? m_simulation->GetHumanModel() : nullptr; }
  SceneModel* Scene() const { return m_simulation ? m_simulation->GetSceneModel() : nullptr; }
  TaskManager* Manager() const { return m_simulation ? m_simulation->GetTaskManager() : nullptr; }

  // The node, or null with the flag noted.
  template <class T>
  T* Found(T* node, TaskError::Type flag) {
    if (!node) m_errors->AddError(flag);
    return node;
  }
  BoneIKChain* Chain(const std::string& name) {
    HumanModel* human = Human();
    return Found(human ? human->GetIKManager()->GetChain(name) : nullptr,
                 TaskError::InvalidIKChain);
  }
  ObjectPoiSet* PoiSet(const std::string& name) {
    return Found(Scene() ? Scene()->GetPoiSet(name) : nullptr, TaskError::InvalidPoiSet);
  }
  ObjectDofChain* DofChain(const std::string& name) {
    return Found(Scene() ? Scene()->GetDofChain(name) : nullptr, TaskError::InvalidDofChain);
  }
  ObjectConfiguration* Configuration(ObjectDofChain* chain, const std::string& id) {
    return Found(chain ? chain->GetPredefinedConfigurationFromPool(id) : nullptr,
                 TaskError::InvalidObjectConfiguration);
  }
  Bone* BoneNamed(const std::string& name) {
    HumanModel* human = Human();
    return Found(human ? human->GetBoneManager()->GetBone(name) : nullptr, TaskError::InvalidBone);
  }
  // A bone the grasp module closes: one of its two hands.
  Bone* Hand(const std::string& name) {
    const bool hand = name == GraspModule::s_vStrHandName[GraspModule::Left] ||
                      name == GraspModule::s_vStrHandName[GraspModule::Right];
    return hand ? BoneNamed(name) : Found<Bone>(nullptr, TaskError::InvalidBone);
  }
  MoveableObject* Moveable(const std::string& name) {
    return Found(Scene() ? Scene()->GetMoveableObject(name) : nullptr,
                 TaskError::InvalidMoveableObject);
  }
  DataPredefined* Pose(const std::string& name) {
    return Found(Manager() ? Manager()->GetPose(name) : nullptr, TaskError::InvalidPostureId);
  }
  // A duration shorter than one time step cannot be performed.
  double Duration(double seconds) {
    if (seconds < KestrumObject::GetGlobalTimeStep())
      m_errors->AddError(TaskError::InvalidDuration);
    return seconds;
  }
  double Number(int param) const {
    return SimXml::ParseDoubleOf(m_element, "param" + std::to_string(param), Param(param));
  }
  // The parameter's comma-separated numbers (another count is the fatal error "0415").
  void Numbers(int param, unsigned n, double* out) const {
    SimXml::ParseTupleOf(m_element, "param" + std::to_string(param), Param(param), n, out);
  }
  TaskError& Errors() { return *m_errors; }

 private:
  xercesc::DOMElement* m_element;
  TaskError* m_errors;
  Simulation* m_simulation;
  std::string m_data[4];
  std::string m_param[2];
};

// Element i := node when it was found (a missing one leaves the slot empty; its flag is set).
void setFound(TaskRuleResult* result, unsigned i, KestrumNode* node) {
  if (node) result->SetElement(i, node);
}

// The parameters first..first+2 from three comma-separated numbers (another count is the fatal
// error "0415").
void setTriple(TaskRuleResult* result, ResultElementReader& in, int param, unsigned first) {
  double values[3] = {0, 0, 0};
  in.Numbers(param, 3, values);
  for (unsigned i = 0; i < 3; ++i) result->SetParam(first + i, values[i]);
}

// The two halves of "a->b"; false unless the text splits into exactly two.
bool splitArrow(const std::string& text, std::string& first, std::string& second) {
  const std::vector<std::string> parts = SimXml::SplitPattern(text, "->");
  if (parts.size() != 2) return false;
  first = parts[0];
  second = parts[1];
  return true;
}

// Fills the result of a type that acts on chains, poses and scene objects.
void readMotionElements(TaskRuleResult* r, ResultElementReader& in) {
  switch (r->GetType()) {
    case TaskRuleResult::Type_MoveEndEffectorsToPoiSet:
      setFound(r, 0, in.Chain(in.Data(1)));
      setFound(r, 1, in.PoiSet(in.Data(2)));
      r->SetParam(0, in.Duration(in.Number(1)));
      // The distance beyond which the reach rises on the toes; none given (0 or less): never.
      r->SetParam(1, std::max(0.0, in.Number(2)));
      break;
    case TaskRuleResult::Type_ApplyPoseInstantly:
      setFound(r, 0, in.Pose(in.Data(1)));
      break;
    case TaskRuleResult::Type_ApplyPose:
      setFound(r, 0, in.Pose(in.Data(1)));
      r->SetParam(0, in.Duration(in.Number(1)));
      break;
    case TaskRuleResult::Type_FollowPoiSetPath: {
      setFound(r, 0, in.Chain(in.Data(1)));
      setFound(r, 1, in.PoiSet(in.Data(2)));
      ObjectDofChain* chain = in.DofChain(in.Data(3));
      setFound(r, 2, chain);
      setFound(r, 3, in.Configuration(chain, in.Data(4)));
      r->SetParam(0, in.Duration(in.Number(1)));
      break;
    }
    case TaskRuleResult::Type_PerformGesture: {
      SceneModel* scene = in.Scene();
      GestureRecognition::VirtualCamera* camera = in.Found(
          scene ? scene->GetGestureCamera(in.Data(1)) : nullptr, TaskError::InvalidGestureCamera);
      setFound(r, 0, camera);
      setFound(
          r, 1,
          in.Found(camera ? camera->GetGesture(in.Data(2)) : nullptr, TaskError::InvalidGesture));
      setFound(r, 2, in.Chain(in.Data(3)));
      r->SetParam(0, in.Duration(in.Number(1)));
      r->SetParam(1, in.Duration(in.Number(2)));
      break;
    }
    case TaskRuleResult::Type_AttachBoneToMoveable:
      setFound(r, 0, in.BoneNamed(in.Data(1)));
      setFound(r, 1, in.Moveable(in.Data(2)));
      r->SetParam(0, std::fabs(in.Number(1)));
      break;
    case TaskRuleResult::Type_DeAttachBoneFromMoveable:
      setFound(r, 0, in.BoneNamed(in.Data(1)));
      setFound(r, 1, in.Moveable(in.Data(2)));
      break;
    case TaskRuleResult::Type_GraspMoveable:
      setFound(r, 0, in.Hand(in.Data(1)));
      setFound(r, 1, in.Moveable(in.Data(2)));
      break;
    case TaskRuleResult::Type_ReportFailure_CannotReach: {
      setFound(r, 0, in.BoneNamed(in.Data(1)));
      ObjectPoiSet* set = in.PoiSet(in.Data(2));
      // A set without points has no first point to report on.
      if (set && set->GetNumPois() == 0) in.Errors().AddError(TaskError::InvalidPoi);
      if (set && set->GetNumPois() > 0) r->SetElement(1, set->GetPoi(0u));
      break;
    }
    case TaskRuleResult::Type_ReportFailure_CannotPull:
    case TaskRuleResult::Type_ReportFailure_CannotPush: {
      setFound(r, 0, in.BoneNamed(in.Data(1)));
      setFound(r, 1, in.PoiSet(in.Data(2)));
      ObjectDofChain* chain = in.DofChain(in.Data(3));
      setFound(r, 2, chain);
      setFound(r, 3, in.Configuration(chain, in.Data(4)));
      break;
    }
    case TaskRuleResult::Type_ApplySceneObjectConfiguration: {
      ObjectDofChain* chain = in.DofChain(in.Data(1));
      setFound(r, 0, chain);
      setFound(r, 1, in.Configuration(chain, in.Data(2)));
      break;
    }
    case TaskRuleResult::Type_DisableObjectDofChain:
      setFound(r, 0, in.DofChain(in.Data(1)));
      break;
    default:
      break;
  }
}

// TranslateBody_EndEffectorToPoiSet: "chain->node" and "set->poi"; false without the separators.
bool readTranslateBody(TaskRuleResult* r, ResultElementReader& in) {
  std::string chainName, nodeName, setName, poiName;
  if (!splitArrow(in.Data(1), chainName, nodeName) || !splitArrow(in.Data(2), setName, poiName))
    return false;
  BoneIKChain* chain = in.Chain(chainName);
  setFound(r, 0, chain);
  setFound(r, 1, in.Found(chain ? chain->GetNode(nodeName) : nullptr, TaskError::InvalidIKNode));
  ObjectPoiSet* set = in.PoiSet(setName);
  setFound(r, 2, in.Found(set ? set->GetPoi(poiName) : nullptr, TaskError::InvalidPoi));
  return true;
}

}  // namespace

TaskRuleResult* TaskRuleResult::CreateFromXml(xercesc::DOMElement* element, TaskRule* rule,
                                              TaskError& errors) {
  const Type type = ConverStrToType(SimXml::GetElementAttribute(element, "type"));
  if (type < 0 || type >= NumTypes) {
    errors.AddError(TaskError::InvalidResultType);
    return nullptr;
  }
  std::unique_ptr<TaskRuleResult> result(new TaskRuleResult(type));
  TaskRuleResult* r = result.get();
  ResultElementReader in(element, errors);
  Simulation* simulation = GetSimulationPointer();
  switch (type) {
    case Type_DisplayMessage:
      if (in.Data(1).empty()) errors.AddError(TaskError::EmptyMessageString);
      r->SetMessage(in.Data(1));
      break;
    case Type_SetTaskState: {
      TaskManager* manager = in.Manager();
      setFound(r, 0,
               in.Found(manager && rule ? manager->GetTask(rule->GetParentTaskId()) : nullptr,
                        TaskError::InvalidParentTask));
      const int state = Task::ConvertStrToState(in.Param(1));
      if (state == 5) errors.AddError(TaskError::InvalidTaskState);
      r->SetParam(0, state + 0.5);
      break;
    }
    case Type_SetRuleState: {
      TaskManager* manager = in.Manager();
      setFound(
          r, 0,
          in.Found(manager ? manager->GetTaskRule(in.Data(1)) : nullptr, TaskError::InvalidRule));
      const int state = TaskRule::ConvertStrToState(in.Param(1));
      if (state == 5) errors.AddError(TaskError::InvalidRuleState);
      r->SetParam(0, state + 0.5);
      break;
    }
    case Type_TranslateBody_EndEffectorToPoiSet:
      if (!readTranslateBody(r, in)) return nullptr;
      break;
    case Type_SetCameraTransform:
      setTriple(r, in, 1, 0);
      setTriple(r, in, 2, 3);
      break;
    case Type_SetHumanoid_AttachToWorld:
      r->SetParam(0, in.Number(1));
      break;
    case Type_SetTrackerEnabled:
      SimLogWarning("TaskRuleResult::Type_SetTrackerEnabled not implemented yet!");
      break;
    case Type_WheelchairSetStart:
    case Type_WheelchairSetGoal: {
      WheelchairModel* chair = simulation ? simulation->GetWheelchairModel() : nullptr;
      setFound(r, 0, in.Found(chair, TaskError::WheelchairModelNotLoaded));
      setTriple(r, in, 1, 0);
      if (type == Type_WheelchairSetStart) r->SetParam(3, in.Number(2) * M_PI / 180.0);
      break;
    }
    case Type_SetGaitTarget:
      setFound(r, 0, in.Found(in.Human(), TaskError::HumanModelNotLoaded));
      setTriple(r, in, 1, 0);
      break;
    default:
      readMotionElements(r, in);
      break;
  }
  const std::string head = "TaskRule-Result of type \"" + s_vTypeToStr[type] + "\"";
  if (errors.GetErrors() == 0)
    SimLog(head + " parsed successfully!\n");
  else
    SimLogWarning(head + " parsed with errors:\n" + errors.GetErrorStr());
  return result.release();
}
