#include "Simulation/Tasks/TaskRuleResult.h"

#include <cmath>
#include <cstdint>
#include <sstream>

#include "Foundation/SimMath.h"
#include "Foundation/SimXml.h"
#include "Simulation/Tasks/Task.h"
#include "Simulation/Tasks/TaskRule.h"

const std::string TaskRuleResult::s_vTypeToStr[NumTypes] = {"DisplayMessage",
                                                            "SetTaskState",
                                                            "SetRuleState",
                                                            "MoveEndEffectorsToPoiSet",
                                                            "ApplyPoseInstantly",
                                                            "ApplyPose",
                                                            "FollowPoiSetPath",
                                                            "PerformGesture",
                                                            "AttachBoneToMoveable",
                                                            "DeAttachBoneFromMoveable",
                                                            "DeAttachAllMoveables",
                                                            "ReportFailure_CannotReach",
                                                            "ReportFailure_CannotPull",
                                                            "ReportFailure_CannotPush",
                                                            "TranslateBody_EndEffectorToPoiSet",
                                                            "SetCameraTransform",
                                                            "ApplySceneObjectConfiguration",
                                                            "SetHumanoid_AttachToWorld",
                                                            "DiscardAnyPendingMotionActions",
                                                            "WalkToTarget",
                                                            "DisableObjectDofChain",
                                                            "SetTrackerEnabled",
                                                            "WheelchairSetStart",
                                                            "WheelchairSetGoal",
                                                            "SetGaitTarget",
                                                            "GraspMoveable"};

namespace {

// Elements and parameters of each result type.
const unsigned kResultElements[TaskRuleResult::NumTypes] = {0, 1, 1, 2, 1, 1, 4, 3, 2, 2, 0, 2, 4,
                                                            4, 3, 0, 2, 0, 0, 0, 1, 1, 1, 1, 1, 2};
const unsigned kResultParams[TaskRuleResult::NumTypes] = {0, 1, 1, 2, 0, 1, 1, 2, 1, 0, 0, 0, 0,
                                                          0, 0, 6, 0, 1, 0, 0, 0, 1, 4, 3, 3, 0};

bool isResultType(TaskRuleResult::Type type) {
  return type >= 0 && type < TaskRuleResult::NumTypes;
}

// A state stored with its fraction, as the comparisons take it.
int truncatedState(double value) { return static_cast<int>(value); }

// A flag parameter as it is written: the text of the value that acts.
const char* flagText(double value) { return value >= 0.5 ? "1.0" : "0.0"; }

}  // namespace

TaskRuleResult::Type TaskRuleResult::ConverStrToType(const std::string& text) {
  for (int i = 0; i < NumTypes; ++i)
    if (s_vTypeToStr[i] == text) return static_cast<Type>(i);
  return static_cast<Type>(26);
}

void TaskRuleResult::getArraySizes(unsigned& elements, unsigned& params) {
  elements = isResultType(m_type) ? kResultElements[m_type] : 0;
  params = isResultType(m_type) ? kResultParams[m_type] : 0;
}

TaskRuleResult::TaskRuleResult(const Type& type)
    : SceneModelRuleEntry(CT_TaskRuleResult, 0, 0), m_type(type), m_message("ERROR") {
  unsigned elements = 0, params = 0;
  getArraySizes(elements, params);
  allocateArrays(elements, params);
  updateName();
}

std::string TaskRuleResult::typeText() const {
  return isResultType(m_type) ? s_vTypeToStr[m_type] : std::string();
}

void TaskRuleResult::SetElement(unsigned i, KestrumNode* element) {
  if (!element) SimLogError("0361");
  SceneModelRuleEntry::SetElement(i, element);
}

void TaskRuleResult::SetMessage(const std::string& message) {
  if (m_type != Type_DisplayMessage) SimLogError("0444");
  m_message = message;
}

bool TaskRuleResult::IsATaskSuccessStateResult() {
  return m_type == Type_SetTaskState && truncatedState(GetParam(0)) == 2;
}

bool TaskRuleResult::IsATaskFailureStateResult() {
  return m_type == Type_SetTaskState && truncatedState(GetParam(0)) == 3;
}

void TaskRuleResult::CheckCanBeSaved() const {
  if (m_type == Type_TranslateBody_EndEffectorToPoiSet)
    SimLogError("0486: TaskRuleResult of type \"" + s_vTypeToStr[m_type] +
                "\" can only be used for debugging purposes!");
}

namespace {

// The text of a state parameter in the table of four state texts; empty for a value that is no
// state.
std::string stateText(const std::string* table, double value) {
  const int state = truncatedState(value);
  return state >= 0 && state < TaskRule::NumStates ? table[state] : "";
}

}  // namespace

void TaskRuleResult::SaveToXml(std::ofstream& out, unsigned tabs) {
  CheckCanBeSaved();
  out << SimXml::AddTabs(tabs) << "<result type=\"" << typeText() << "\"";
  auto attribute = [&out](const std::string& name, const auto& value) {
    out << " " << name << "=\"" << value << "\"";
  };
  auto text = [&attribute](const std::string& name, const std::string& value) {
    attribute(name, SimXml::EscapeXmlText(value));
  };
  // data1 .. dataN: the elements' node names.
  auto names = [&](unsigned n) {
    for (unsigned i = 0; i < n; ++i)
      text("data" + std::to_string(i + 1), GetElement(i)->GetNodeName());
  };
  auto triple = [this](unsigned first) {
    std::ostringstream joined;
    joined << GetParam(first) << "," << GetParam(first + 1) << "," << GetParam(first + 2);
    return joined.str();
  };
  switch (m_type) {
    case Type_DisplayMessage:
      text("data1", m_message);
      break;
    case Type_SetTaskState:
      attribute("param1", stateText(Task::s_vStateToStr, GetParam(0)));
      break;
    case Type_SetRuleState:
      names(1);
      attribute("param1", stateText(TaskRule::s_vStateToStr, GetParam(0)));
      break;
    case Type_MoveEndEffectorsToPoiSet:
      names(2);
      attribute("param1", GetParam(0));
      // Only a reach that may rise on the toes says so.
      if (GetParam(1) > 0.0) attribute("param2", GetParam(1));
      break;
    case Type_AttachBoneToMoveable:
      names(2);
      attribute("param1", GetParam(0));
      break;
    case Type_ApplyPoseInstantly:
      names(1);
      break;
    case Type_ApplyPose:
      names(1);
      attribute("param1", GetParam(0));
      break;
    case Type_FollowPoiSetPath:
      names(4);
      attribute("param1", GetParam(0));
      break;
    case Type_PerformGesture:
      names(3);
      attribute("param1", GetParam(0));
      attribute("param2", GetParam(1));
      break;
    case Type_DeAttachBoneFromMoveable:
    case Type_ApplySceneObjectConfiguration:
    case Type_GraspMoveable:
      names(2);
      break;
    case Type_ReportFailure_CannotReach:
      names(1);
      text("data2", GetElement(1)->GetNodeParent()->GetNodeName());
      break;
    case Type_ReportFailure_CannotPull:
    case Type_ReportFailure_CannotPush:
      names(4);
      break;
    case Type_SetCameraTransform:
      attribute("param1", triple(0));
      attribute("param2", triple(3));
      break;
    case Type_SetHumanoid_AttachToWorld:
      attribute("param1", flagText(GetParam(0)));
      break;
    case Type_DisableObjectDofChain:
      names(1);
      break;
    case Type_SetTrackerEnabled:
      if (GetElement(0)) names(1);
      attribute("param1", GetParam(0) > 0.5 ? "1.0" : "0.0");
      break;
    case Type_WheelchairSetStart:
      attribute("param1", triple(0));
      attribute("param2", SimMath::ToDeg(GetParam(3)));
      break;
    case Type_WheelchairSetGoal:
    case Type_SetGaitTarget:
      attribute("param1", triple(0));
      break;
    default:
      break;
  }
  out << " />\n";
}
