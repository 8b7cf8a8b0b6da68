#include <cmath>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>

#include <xercesc/dom/DOMElement.hpp>
#include <xercesc/parsers/XercesDOMParser.hpp>

#include "Body/DataPredefined.h"
#include "Foundation/KestrumObject.h"
#include "Foundation/SimXml.h"
#include "Human/Model/HumanModel.h"
#include "Motion/IK/BoneIKChain.h"
#include "Motion/IK/BoneIKManager.h"
#include "Scene/MoveableObject.h"
#include "Scene/ObjectDof.h"
#include "Scene/ObjectDofChain.h"
#include "Scene/ObjectPoiSet.h"
#include "Scene/SceneModel.h"
#include "Simulation/Tasks/ScenarioFile.h"
#include "Simulation/Tasks/Task.h"
#include "Simulation/Tasks/TaskError.h"
#include "Simulation/Tasks/TaskManager.h"
#include "Simulation/Tasks/TaskRule.h"
#include "Simulation/Tasks/TaskRuleCondition.h"
#include "Simulation/Tasks/TaskRuleResult.h"

namespace {

// The folder of a scenario path: up to and including its last '/', empty without one.
std::string folderOf(const std::string& path) {
  const std::size_t slash = path.rfind('/');
  return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

// The task model as a scenario saved at scenarioPath refers to it: relative to the scenario's
// folder, so that the scenario reads the model it was saved with wherever it is saved, and the
// pair can move together.
std::string taskModelReference(const std::string& scenarioPath, const std::string& taskModelPath) {
  namespace fs = std::filesystem;
  std::error_code modelError;
  std::error_code folderError;
  const fs::path model = fs::absolute(fs::path(taskModelPath), modelError).lexically_normal();
  const fs::path folder =
      fs::absolute(fs::path(scenarioPath), folderError).parent_path().lexically_normal();
  if (modelError || folderError) return taskModelPath;
  const fs::path relative = model.lexically_relative(folder);
  return relative.empty() ? model.generic_string() : relative.generic_string();
}

// The nodes a condition element names, found through the manager, or null with false.
class ConditionElementReader {
 public:
  ConditionElementReader(const TaskManager& manager, xercesc::DOMElement* element, TaskRule* rule)
      : m_manager(&manager),
        m_rule(rule),
        m_element(element),
        m_data1(SimXml::GetElementAttribute(element, "data1")),
        m_data2(SimXml::GetElementAttribute(element, "data2")),
        m_param1(SimXml::GetElementAttribute(element, "param1")) {}
  VANTOR_DEFAULT_COPY_AND_MOVE(ConditionElementReader);

  // A new condition of the type with its elements and parameter; null when a name finds nothing.
  TaskRuleCondition* Read(TaskRuleCondition::Type type) {
    using C = TaskRuleCondition;
    KestrumNode* first = nullptr;
    KestrumNode* second = nullptr;
    double p = SimXml::ParseDoubleOf(m_element, "param1", m_param1);
    switch (type) {
      case C::TaskJustStarted:
      case C::TaskNotStarted:
      case C::TimeSinceTaskStarted_GreaterThan:
        first = m_manager->GetTask(m_rule->GetParentTaskId());
        break;
      case C::TimesTaskHasBeenCalled_GreaterThan:
        first = m_manager->GetTask(m_rule->GetParentTaskId());
        p += 0.1;
        break;
      case C::TimeSinceRuleStarted_GreaterThan:
        first = m_manager->GetTaskRule(m_data1);
        break;
      case C::TimesRuleHasBeenCalled:
      case C::TimesRuleHasBeenCalled_GreaterThan:
        first = m_manager->GetTaskRule(m_data1);
        p += 0.1;
        break;
      case C::RuleStateIs:
        first = m_manager->GetTaskRule(m_data1);
        p = TaskRule::ConvertStrToState(m_param1) + 0.5;
        break;
      case C::DistanceAverage_EndEffectorsFromPoiSet_GreaterThan:
      case C::DistanceAverage_EndEffectorsFromPoiSet_LessThan: {
        HumanModel* human = m_manager->GetHumanModel();
        SceneModel* scene = m_manager->GetSceneModel();
        first = human ? human->GetIKManager()->GetChain(m_data1) : nullptr;
        second = scene ? scene->GetPoiSet(m_data2) : nullptr;
        if (!second) return nullptr;
        break;
      }
      case C::DistanceAll_CurrentAnglesToSpecificPose_LessThan:
      case C::DistanceAll_CurrentAnglesToSpecificPose_GreaterThan:
        first = m_manager->GetPose(m_data1);
        p = p * M_PI / 180.0;
        break;
      case C::DofValue_GreaterThan:
      case C::DofValue_LessThan: {
        ObjectDof* dof = dofNamed();
        if (dof && dof->GetType() == ObjectDof::DT_Rotational) p = p * M_PI / 180.0;
        first = dof;
        break;
      }
      case C::HumanoidIsFree:
        first = m_manager->GetHumanModel();
        break;
      case C::L0_ComparePoseValid:
      case C::L0_ComparePoseInvalid:
        first = m_manager->GetPose(m_data1);
        break;
      case C::HumanoidHoldsMoveable: {
        SceneModel* scene = m_manager->GetSceneModel();
        first = scene ? scene->GetMoveableObject(m_data1) : nullptr;
        break;
      }
      default:
        break;
    }
    std::unique_ptr<TaskRuleCondition> condition(new TaskRuleCondition(type));
    const unsigned elements = condition->GetNumElements();
    // The freedom test names nothing in the file: it is kept without a human model, and then
    // tests the simulation's human when it is asked.
    if (elements > 0 && !first && type != C::HumanoidIsFree) return nullptr;
    if (elements > 0 && first) condition->SetElement(0, first);
    if (elements > 1) condition->SetElement(1, second);
    if (condition->GetNumParams() > 0) condition->SetParam(0, p);
    return condition.release();
  }

 private:
  // The dof at the index data2 of the scene's dof chain data1.
  ObjectDof* dofNamed() const {
    SceneModel* scene = m_manager->GetSceneModel();
    ObjectDofChain* chain = scene ? scene->GetDofChain(m_data1) : nullptr;
    const int index = SimXml::ParseIntParameter(m_data2);
    if (!chain || index < 0 || static_cast<unsigned>(index) >= chain->GetNumDof()) return nullptr;
    return chain->GetDof(static_cast<unsigned>(index));
  }

  const TaskManager* m_manager;
  TaskRule* m_rule;
  xercesc::DOMElement* m_element;
  std::string m_data1;
  std::string m_data2;
  std::string m_param1;
};

}  // namespace

ScenarioFile::ScenarioFile(TaskManager& manager) : m_manager(&manager) {}

bool ScenarioFile::Load(const char* path) {
  TaskManager& m = *m_manager;
  m.m_scenarioFile = path ? path : "";
  if (m.m_scenarioFile.empty()) KestrumObject::SimLogError("0584");
  SimXml::InitializeXml();
  std::string reference;
  {
    xercesc::XercesDOMParser parser;
    xercesc::DOMElement* root = SimXml::GetXmlFileRootElement(parser, m.m_scenarioFile, 0);
    if (!root) KestrumObject::SimLogError("0328");
    reference = SimXml::GetElementAttribute(root, "taskModelUsi");
  }
  // An absolute reference, or one with a drive colon, is used as it stands; any other is
  // relative to the scenario.
  if (reference.find(':') == std::string::npos && !std::filesystem::path(reference).is_absolute()) {
    if (reference.empty()) return false;
    m.LoadTaskModelFile((folderOf(m.m_scenarioFile) + reference).c_str());
  } else {
    m.LoadTaskModelFile(reference.c_str());
  }
  m.m_taskModelUsi = reference;

  for (Task* task : m.m_tasks)
    if (task->GetNumRules() > 0) KestrumObject::SimLogError("0574");
  if (!m.m_poses.empty()) KestrumObject::SimLogError("0575");
  std::string reason;
  bool assigned = false;
  try {
    assigned = assignScenarioToCurrentSetup(reason);
  } catch (...) {
    // A fatal message that returned to the caller: nothing of the scenario stays behind.
    m.clearRuleContentsAndPoses_manually();
    throw;
  }
  if (assigned) return true;
  m.clearRuleContentsAndPoses_manually();
  m.m_scenarioFile.clear();
  KestrumObject::SimLogError("0736: " + reason);
}

bool ScenarioFile::assignScenarioToCurrentSetup(std::string& reason) {
  TaskManager& m = *m_manager;
  KestrumObject::SimLog("Parsing simulation file \"" + m.m_scenarioFile + "\"...\n");
  xercesc::XercesDOMParser parser;
  xercesc::DOMElement* root = SimXml::GetXmlFileRootElement(parser, m.m_scenarioFile, 0);
  if (!root) {
    reason = "Invalid scenario file: could not locate scenario root element!";
    return false;
  }
  const std::vector<xercesc::DOMElement*> poseElements = SimXml::GetSubElements(root, "pose");
  const std::size_t numPoses = poseElements.size();
  for (xercesc::DOMElement* pose : poseElements) m.parsePoseElement(pose);

  // Every rule exists before any condition is read: a condition may name a later rule.
  const std::vector<xercesc::DOMElement*> ruleElements = SimXml::GetSubElements(root, "taskRule");
  const std::size_t numRules = ruleElements.size();
  for (xercesc::DOMElement* element : ruleElements) {
    const std::string name = SimXml::GetElementAttribute(element, "name");
    if (m.getTaskRuleByName(name)) KestrumObject::SimLogError("0333");
    const std::string parent = SimXml::GetElementAttribute(element, "parentTask");
    Task* task = m.getTaskById(parent);
    if (!task) {
      reason = "Error in task rule: " + name + ". " + "Could not find parent task with name: \"" +
               parent + "\"!";
      return false;
    }
    auto* rule = new TaskRule(name, parent);
    task->AddRule(rule);
    m.m_rules.push_back(rule);
  }
  for (std::size_t i = 0; i < numRules; ++i) {
    xercesc::DOMElement* element = ruleElements[i];
    TaskRule* rule = m.m_rules[i];
    KestrumObject::SimLog("parsing rule \"" + rule->GetName() + "\"...\n");
    for (xercesc::DOMElement* condition : SimXml::GetSubElements(element, "condition")) {
      if (!parseConditionElement(condition, rule)) {
        reason = "Error in task rule: " + rule->GetName() + ". " +
                 "Could not create condition: \"" + rule->GetParentTaskId() + "\"!";
        return false;
      }
    }
    for (xercesc::DOMElement* resultElement : SimXml::GetSubElements(element, "result")) {
      TaskError errors;
      std::unique_ptr<TaskRuleResult> result(
          TaskRuleResult::CreateFromXml(resultElement, rule, errors));
      if (!result || errors.GetErrors() != 0) {
        reason = "Could not create result: \"" + rule->GetParentTaskId() + "\"!";
        return false;
      }
      rule->AddResult(result.release());
    }
  }
  m.Reset();
  KestrumObject::SimLog("Poses: " + std::to_string(numPoses) +
                        ", Rules: " + std::to_string(numRules) + "\n");
  KestrumObject::SimLog("Parsing simulation file completed successfully!\n");
  return true;
}

bool ScenarioFile::parseConditionElement(xercesc::DOMElement* element, TaskRule* rule) {
  const TaskRuleCondition::Type type =
      TaskRuleCondition::ConvertStrToType(SimXml::GetElementAttribute(element, "type"));
  if (type == TaskRuleCondition::NumTypes) KestrumObject::SimLogError("0354");
  TaskRuleCondition* condition = ConditionElementReader(*m_manager, element, rule).Read(type);
  if (!condition) return false;
  rule->AddCondition(condition);
  return true;
}

bool ScenarioFile::Save(const char* path) {
  TaskManager& m = *m_manager;
  KestrumNode::CleanUp();
  // Refused before the file is opened, so that the file stays as it was.
  for (TaskRule* rule : m.m_rules)
    for (unsigned i = 0; i < rule->GetNumResults(); ++i) rule->GetResult(i)->CheckCanBeSaved();
  const std::string file = path ? path : "";
  auto refused = [&file] {
    KestrumObject::SimLogWarning("0870: The scenario file \"" + file + "\" cannot be written.");
    return false;
  };
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  if (!out) return refused();
  const std::string reference =
      m.m_taskModelFile.empty() ? m.m_taskModelUsi : taskModelReference(file, m.m_taskModelFile);
  out << "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n";
  out << "<scenario taskModelUsi=\"" << SimXml::EscapeXmlText(reference) << "\">\n\n";
  for (Task* task : m.m_tasks) {
    out << SimXml::AddTabs(1)
        << "<!--TASK: " << SimXml::XmlCommentText(task->GetId() + ", " + task->GetName())
        << " -->\n";
    for (unsigned i = 0; i < task->GetNumRules(); ++i) task->GetRule(i)->SaveToXml(out, 1);
    out << "\n";
  }
  out << SimXml::AddTabs(1) << "<!-- POSES: -->\n";
  for (DataPredefined* pose : m.m_poses) pose->SaveToXml(out, 1);
  out << "\n</scenario>\n";
  // Checked after closing: a full disk shows only when the buffered text is written out.
  out.close();
  if (!out) return refused();
  return true;
}

bool TaskManager::LoadScenarioFile(const char* path) { return ScenarioFile(*this).Load(path); }

bool TaskManager::SaveScenarioToXml(const char* path) { return ScenarioFile(*this).Save(path); }
