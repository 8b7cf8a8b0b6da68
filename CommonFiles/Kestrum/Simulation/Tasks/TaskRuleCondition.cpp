#include "Simulation/Tasks/TaskRuleCondition.h"

#include <cmath>

#include "Body/BoneJointManager.h"
#include "Body/DataPredefined.h"
#include "Foundation/SimMath.h"
#include "Foundation/SimXml.h"
#include "Human/Model/HumanModel.h"
#include "Human/Senses/VisionModel.h"
#include "Motion/IK/BoneIKChain.h"
#include "Scene/MoveableObject.h"
#include "Scene/ObjectDof.h"
#include "Scene/ObjectPoiSet.h"
#include "Simulation/Simulation.h"
#include "Simulation/Tasks/Task.h"
#include "Simulation/Tasks/TaskManager.h"
#include "Simulation/Tasks/TaskRule.h"
#include "Simulation/WheelchairUser.h"

const std::string TaskRuleCondition::s_vTypeToStr[NumTypes] = {
    "TaskJustStarted",
    "TaskNotStarted",
    "TimeSinceRuleStarted_GreaterThan",
    "TimeSinceTaskStarted_GreaterThan",
    "TimesRuleHasBeenCalled",
    "TimesRuleHasBeenCalled_GreaterThan",
    "TimesTaskHasBeenCalled_GreaterThan",
    "DistanceAverage_EndEffectorsFromPoiSet_GreaterThan",
    "DistanceAverage_EndEffectorsFromPoiSet_LessThan",
    "RuleStateIs",
    "DistanceAll_CurrentAnglesToSpecificPose_LessThan",
    "DistanceAll_CurrentAnglesToSpecificPose_GreaterThan",
    "OnLoadScenario",
    "DofValue_GreaterThan",
    "DofValue_LessThan",
    "HumanoidIsFree",
    "L0_PassAsTrue",
    "L0_ComparePoseValid",
    "L0_ComparePoseInvalid",
    "HumanoidNotAbleToSee",
    "HumanoidHoldsMoveable"};

namespace {

// Elements and parameters of each condition type.
const unsigned kConditionElements[TaskRuleCondition::NumTypes] = {1, 1, 1, 1, 1, 1, 1, 2, 2, 1, 1,
                                                                  1, 0, 1, 1, 1, 0, 1, 1, 0, 1};
const unsigned kConditionParams[TaskRuleCondition::NumTypes] = {0, 0, 1, 1, 1, 1, 1, 1, 1, 1, 1,
                                                                1, 0, 1, 1, 0, 0, 0, 0, 0, 0};

// Visual acuity below which the human counts as unable to see.
const double kSightThreshold = 0.2;

bool isConditionType(TaskRuleCondition::Type type) {
  return type >= 0 && type < TaskRuleCondition::NumTypes;
}

HumanModel* currentHuman() {
  Simulation* simulation = KestrumObject::GetSimulationPointer();
  return simulation ? simulation->GetHumanModel() : nullptr;
}

// A count or a state stored with its fraction, as the comparisons take it.
unsigned truncatedCount(double value) {
  return static_cast<unsigned>(static_cast<std::int64_t>(value));
}

}  // namespace

TaskRuleCondition::Type TaskRuleCondition::ConvertStrToType(const std::string& text) {
  for (int i = 0; i < NumTypes; ++i)
    if (s_vTypeToStr[i] == text) return static_cast<Type>(i);
  return NumTypes;
}

void TaskRuleCondition::getArraySizes(unsigned& elements, unsigned& params) {
  elements = isConditionType(m_type) ? kConditionElements[m_type] : 0;
  params = isConditionType(m_type) ? kConditionParams[m_type] : 0;
}

TaskRuleCondition::TaskRuleCondition(const Type& type)
    : SceneModelRuleEntry(CT_TaskRuleCondition, 0, 0), m_type(type) {
  unsigned elements = 0, params = 0;
  getArraySizes(elements, params);
  allocateArrays(elements, params);
  updateName();
}

std::string TaskRuleCondition::typeText() const {
  return isConditionType(m_type) ? s_vTypeToStr[m_type] : std::string();
}

void TaskRuleCondition::SetElement(unsigned i, KestrumNode* element) {
  if (!element) SimLogError("0362");
  SceneModelRuleEntry::SetElement(i, element);
}

bool TaskRuleCondition::IsConditionVerified() {
  KestrumNode* element = GetElement(0);
  const double p = GetParam(0);
  switch (m_type) {
    case TaskJustStarted: {
      Task* task = element->AsTask();
      return task->GetCurrentState() == Task::Running && task->GetNumTimesCalled() == 1;
    }
    case TaskNotStarted:
      return element->AsTask()->GetCurrentState() == Task::NotStarted;
    case TimeSinceTaskStarted_GreaterThan:
      return element->AsTask()->GetTimeRunning() > p;
    case TimesTaskHasBeenCalled_GreaterThan:
      return element->AsTask()->GetNumTimesCalled() > truncatedCount(p);
    case TimeSinceRuleStarted_GreaterThan:
      return element->AsTaskRule()->GetTimeRunning() > p;
    case TimesRuleHasBeenCalled:
      return element->AsTaskRule()->GetNumTimesCalled() == truncatedCount(p);
    case TimesRuleHasBeenCalled_GreaterThan:
      return element->AsTaskRule()->GetNumTimesCalled() > truncatedCount(p);
    case RuleStateIs:
      return static_cast<unsigned>(element->AsTaskRule()->GetCurrentState()) == truncatedCount(p);
    case DistanceAverage_EndEffectorsFromPoiSet_GreaterThan:
      return element->AsBoneIKChain()->GetAvgDistFromPoiSet(GetElement(1)->AsObjectPoiSet()) > p;
    case DistanceAverage_EndEffectorsFromPoiSet_LessThan: {
      BoneIKChain* chain = element->AsBoneIKChain();
      chain->ApplyConfiguration(currentHuman()->GetJointManager()->GetDataConfiguration());
      return chain->GetAvgDistFromPoiSet(GetElement(1)->AsObjectPoiSet()) < p;
    }
    case DistanceAll_CurrentAnglesToSpecificPose_LessThan:
      return poseDifferenceWithin(true);
    case DistanceAll_CurrentAnglesToSpecificPose_GreaterThan:
      return poseDifferenceWithin(false);
    case DofValue_GreaterThan:
      return element->AsObjectDof()->GetValue() > p;
    case DofValue_LessThan:
      return element->AsObjectDof()->GetValue() <= p;
    case HumanoidIsFree: {
      // Read without a human model, the test has none of its own.
      HumanModel* human = element ? element->AsHumanModel() : currentHuman();
      // A human driven in the wheelchair is busy until the drive ends.
      Simulation* simulation = GetSimulationPointer();
      return human && human->IsFree() && !(simulation && WheelchairUser::IsDriving(*simulation));
    }
    case L0_PassAsTrue:
      return GetSimulationLevel() == 0;
    case L0_ComparePoseValid:
      return poseValidity(true);
    case L0_ComparePoseInvalid:
      return poseValidity(false);
    case HumanoidNotAbleToSee: {
      VisionModel* vision = currentHuman()->GetVisionModel();
      return vision && vision->GetAttribute(0, VisionModel::A_ACUITY) < kSightThreshold;
    }
    case HumanoidHoldsMoveable: {
      Simulation* simulation = GetSimulationPointer();
      HumanModel* human = currentHuman();
      TaskManager* manager = simulation ? simulation->GetTaskManager() : nullptr;
      return human && manager && manager->IsMoveableHeldBy(human, element->AsMoveableObject());
    }
    case OnLoadScenario:
    default:
      return false;
  }
}

bool TaskRuleCondition::poseDifferenceWithin(bool lessThan) {
  DataConfiguration* current = currentHuman()->GetJointManager()->GetDataConfiguration();
  // The target clamped into the joint limits: a target beyond a limit counts as reached there.
  const double difference =
      current->GetMaxDifferenceFromClampedAnglesOf(GetElement(0)->AsDataPredefined());
  return lessThan ? difference <= GetParam(0) : difference > GetParam(0);
}

bool TaskRuleCondition::poseValidity(bool valid) {
  if (GetSimulationLevel() != 0) return false;
  std::string message;
  const bool passes =
      currentHuman()->TestIfPoseIsValidForCurrentModel(GetElement(0)->AsDataPredefined(), message);
  if (valid) return passes;
  if (!passes) reportInvalidPose(message);
  return !passes;
}

void TaskRuleCondition::SaveToXml(std::ofstream& out, unsigned tabs) {
  out << SimXml::AddTabs(tabs) << "<condition type=\"" << typeText() << "\"";
  auto attribute = [&out](const char* name, const auto& value) {
    out << " " << name << "=\"" << value << "\"";
  };
  auto elementName = [this](unsigned i) {
    return SimXml::EscapeXmlText(GetElement(i)->GetNodeName());
  };
  const double p = GetParam(0);
  switch (m_type) {
    case TimeSinceRuleStarted_GreaterThan:
      attribute("data1", elementName(0));
      attribute("param1", p);
      break;
    case TimeSinceTaskStarted_GreaterThan:
      attribute("param1", p);
      break;
    case TimesRuleHasBeenCalled:
    case TimesRuleHasBeenCalled_GreaterThan:
      attribute("data1", elementName(0));
      attribute("param1", static_cast<std::int64_t>(p));
      break;
    case TimesTaskHasBeenCalled_GreaterThan:
      attribute("param1", static_cast<std::int64_t>(p));
      break;
    case DistanceAverage_EndEffectorsFromPoiSet_GreaterThan:
    case DistanceAverage_EndEffectorsFromPoiSet_LessThan:
      attribute("data1", elementName(0));
      attribute("data2", elementName(1));
      attribute("param1", p);
      break;
    case RuleStateIs: {
      const unsigned state = truncatedCount(p);
      attribute("data1", elementName(0));
      attribute("param1", state < TaskRule::NumStates ? TaskRule::s_vStateToStr[state] : "");
      break;
    }
    case DistanceAll_CurrentAnglesToSpecificPose_LessThan:
    case DistanceAll_CurrentAnglesToSpecificPose_GreaterThan:
      attribute("data1", elementName(0));
      attribute("param1", SimMath::ToDeg(p));
      break;
    case DofValue_GreaterThan:
    case DofValue_LessThan: {
      ObjectDof* dof = GetElement(0)->AsObjectDof();
      attribute("data1", SimXml::EscapeXmlText(dof->GetNodeParent()->GetNodeName()));
      attribute("data2", dof->GetIdx());
      attribute("param1", dof->GetType() == ObjectDof::DT_Rotational ? SimMath::ToDeg(p) : p);
      break;
    }
    case L0_ComparePoseValid:
    case L0_ComparePoseInvalid:
    case HumanoidHoldsMoveable:
      attribute("data1", elementName(0));
      break;
    default:
      break;
  }
  out << " />\n";
}

void TaskRuleCondition::reportInvalidPose(const std::string& message) {
  Simulation* simulation = GetSimulationPointer();
  if (simulation && simulation->GetTaskManager())
    simulation->GetTaskManager()->SetCurrentFeedback(message);
}
