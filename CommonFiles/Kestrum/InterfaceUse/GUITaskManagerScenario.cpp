// The interface-use scenario reader and the task-model reader of the interface-use task manager:
// every recorded event of a scenario becomes generated rules, conditions and results that replay
// it, timed by Fitts' law from the user model.
#include <algorithm>
#include <cfloat>
#include <cmath>
#include <cstdlib>
#include <memory>
#include <sstream>

#include <xercesc/dom/DOMElement.hpp>
#include <xercesc/parsers/XercesDOMParser.hpp>

#include "Foundation/KestrumObject.h"
#include "Foundation/SimMath.h"
#include "Foundation/SimMathSeries.h"
#include "Foundation/SimXml.h"
#include "Human/Cognition/CognitiveACTR.h"
#include "Human/Cognition/CognitiveModule.h"
#include "Human/Model/HumanModel.h"
#include "InterfaceUse/GUIEvent.h"
#include "InterfaceUse/GUITask.h"
#include "InterfaceUse/GUITaskManager.h"
#include "InterfaceUse/GUITaskRule.h"
#include "InterfaceUse/GUITaskRuleCondition.h"
#include "InterfaceUse/GUITaskRuleResult.h"
#include "InterfaceUse/MousePathGenerator.h"
#include "Simulation/Tasks/TaskModelUnderConstruction.h"

namespace {

// No screen is a million pixels wide or high.
constexpr long long kLargestPixelValue = 1000000;

// The text of an attribute of the scenario root; fatal with the message when empty or missing.
std::string requiredText(xercesc::DOMElement* root, const char* name, const char* message) {
  // Absent and empty attributes are treated alike, because both are tested through the same empty
  // text.
  const std::string text = SimXml::GetElementAttribute(root, name);
  if (text.empty()) KestrumObject::SimLogError(message);
  return text;
}

// The screen diagonal in inches, held as a float. The pixel size is computed from it and divides
// the pointer's moves when a path is roughened, so it must be a finite number above 0 (also as a
// float: no larger than the largest float, not so small that it becomes 0); else fatal 0896.
float readDiagonal(const std::string& text) {
  // A text that is not a finite number becomes 0.0 here, so it meets the same refusal as zero or a
  // negative diagonal.
  const double value = SimXml::IsNotFiniteNumber(text) ? 0.0 : SimXml::ParseDoubleParameter(text);
  // The range is tested on the double before narrowing, because converting a double beyond the
  // float range is undefined.
  const float inches = value > 0.0 && value <= FLT_MAX ? static_cast<float>(value) : 0.0f;
  if (!(inches > 0.0f))
    KestrumObject::SimLogError(
        "0896: \"diag\" of \"scenario\" in the interface-use scenario is \"" + text +
        "\", which is no screen diagonal: a finite number of inches above 0.");
  return inches;
}

// The task-rule element at the index: "taskRule" elements, or "taskrule" ones when none.
xercesc::DOMElement* taskRuleElement(xercesc::DOMElement* root, unsigned i) {
  xercesc::DOMElement* element = SimXml::GetSubElement(root, "taskRule", i);
  return element ? element : SimXml::GetSubElement(root, "taskrule", i);
}

// Counts under the spelling taskRuleElement looks up first. With 2 "taskRule" and 3 "taskrule"
// elements the result is 2, so a loop over the count stays with the first spelling.
unsigned numTaskRuleElements(xercesc::DOMElement* root) {
  const unsigned n = SimXml::GetNumSubElements(root, "taskRule");
  return n > 0 ? n : SimXml::GetNumSubElements(root, "taskrule");
}

}  // namespace

// Reads the task hierarchy that the scenario's rules are later attached to. It accepts only a
// manager without tasks, rules or a root.
void GUITaskManager::LoadTaskModelFile(const std::string& path) {
  if (path.empty()) KestrumObject::SimLogError("0582");
  if (!m_tasks.empty() || !m_rules.empty() || m_rootTask) KestrumObject::SimLogError("0583");
  KestrumObject::SimLog("Parsing task model file \"" + path + "\"...\n");
  SimXml::InitializeXml();
  xercesc::XercesDOMParser parser;
  xercesc::DOMElement* documentRoot = SimXml::GetXmlFileRootElement(parser, path, 0);
  if (!documentRoot) KestrumObject::SimLogError("0350");
  // The hierarchy is built in a local model and checked for cycles first; m_rootTask and m_tasks
  // take it over only after that, so they do not hold a half-read tree.
  tasks::TaskModelUnderConstruction<GUITask> model;
  model.parseTaskElement(SimXml::GetSubElement(documentRoot, "task", 0), nullptr);
  model.parseEnablingElements(documentRoot);
  model.RefuseCycles(path);
  m_rootTask = model.root;
  // m_tasks is empty by the check at the top, so the swap leaves the local model an empty list.
  m_tasks.swap(model.tasks);
  KestrumObject::SimLog("Parsing task model file completed successfully!\n");
}

int GUITaskManager::readPixels(const std::string& text, const char* attribute,
                               const char* element) {
  // Read as "%d" reads, but wide: a text beyond an int saturates instead of wrapping.
  const long long value = std::strtoll(text.c_str(), nullptr, 10);
  // The test comes before the narrowing to int and also catches saturated values. Both limits are
  // accepted: 1000000 passes, 1000001 is refused. A text with no leading digits reads as 0 and
  // passes.
  if (value < -kLargestPixelValue || value > kLargestPixelValue)
    KestrumObject::SimLogError("0890: \"" + std::string(attribute) + "\" of \"" + element +
                               "\" in the interface-use scenario is " + text +
                               " pixels, more than any screen has.");
  return static_cast<int>(value);
}

// Fills the window, resolution and pixel size. It must run before any rule is generated, since
// addResult passes on the diagonal and the pointer's start position is computed from the window
// and the resolution.
bool GUITaskManager::readScenarioRoot(xercesc::DOMElement* root) {
  const struct {
    const char* name;
    const char* message;
    int* value;
  } pixels[] = {
      {"x", "1487: could not locate \"x\" inside \"scenario\"", &m_window[0]},
      {"y", "1488: could not locate \"y\" inside \"scenario\"", &m_window[1]},
      {"w", "1489: could not locate \"w\" inside \"scenario\"", &m_window[2]},
      {"h", "1490: could not locate \"h\" inside \"scenario\"", &m_window[3]},
      {"resw", "1491: could not locate \"resw\" inside \"scenario\"", &m_resw},
      {"resh", "1492: could not locate \"resh\" inside \"scenario\"", &m_resh},
  };
  for (const auto& p : pixels)
    *p.value = readPixels(requiredText(root, p.name, p.message), p.name, "scenario");
  const std::string diag = SimXml::GetElementAttribute(root, "diag");
  if (diag.empty())
    KestrumObject::SimLogError("1492: could not locate \"diag\" inside \"scenario\"");
  m_screenDiagonal = readDiagonal(diag);
  // The cast keeps the fraction: 1600 by 1200 gives 1.333, where integer division would give 1.
  m_aspect = static_cast<double>(m_resw) / m_resh;
  // From diagonal² = height² · (aspect² + 1). A 20 inch screen of 1600 by 1200 gives sqrt(400 /
  // 2.778) = 12 inches, or 304.8 mm; divided by 1200 that is 0.254 mm per pixel, and the width
  // works out the same.
  const double heightMm =
      std::sqrt(m_screenDiagonal * m_screenDiagonal / (m_aspect * m_aspect + 1.0)) * 25.4;
  m_mmPerPixelY = heightMm / m_resh;
  m_mmPerPixelX = heightMm * m_aspect / m_resw;
  return true;
}

// Reads the scenario file twice: first its root, for the screen data and the task model's name,
// then, once the tasks exist, its task rules, which look up their tasks by id.
bool GUITaskManager::LoadGuiScenarioFile(const std::string& path) {
  m_mousePresses.clear();
  // The cognitive models of the scenario go to the runner of the human that performs it.
  m_cognitiveRunner = m_humanModel ? m_humanModel->GetCognitiveModule()->GetACTR() : nullptr;
  // Cleared before any event is read, because parseEventElement adds locate and read models to
  // this runner.
  if (m_cognitiveRunner) m_cognitiveRunner->ClearModels();
  m_scenarioFile = path;
  if (path.empty()) KestrumObject::SimLogError("0584");
  SimXml::InitializeXml();
  std::string taskModel;
  {
    // The parser owns the document, so what is needed later is copied out before this block ends
    // and destroys it.
    xercesc::XercesDOMParser parser;
    xercesc::DOMElement* root = SimXml::GetXmlFileRootElement(parser, path, 0);
    if (!root) KestrumObject::SimLogError("0328: Cannot load scenario file");
    readScenarioRoot(root);
    taskModel = SimXml::GetElementAttribute(root, "path");
  }
  // The task model's path is taken relative to the scenario's folder. For "runs/s.xml" and
  // "m.xml", a is "runs/" and b is empty, so "runs/m.xml" is loaded. For "C:\runs\s.xml" the
  // candidate is "C:\runs\m.xml"; its colon marks a full path, so a is not put in front.
  const std::size_t slash = path.find_last_of('/');
  const std::size_t backslash = path.find_last_of('\\');
  const std::string a = slash == std::string::npos ? "" : path.substr(0, slash + 1);
  const std::string b = backslash == std::string::npos ? "" : path.substr(0, backslash + 1);
  const std::string candidate = b + taskModel;
  SetTaskModelFileName(taskModel);
  LoadTaskModelFile(candidate.find(':') == std::string::npos ? a + candidate : candidate);
  const bool assigned = assignScenarioToCurrentGUI();
  if (!assigned) m_scenarioFile.clear();
  return assigned;
}

void GUITaskManager::SaveScenarioToXml(const std::string& /*path*/) {}

bool GUITaskManager::parseResultElement(xercesc::DOMElement* /*element*/, GUITaskRule* /*rule*/) {
  return true;
}

bool GUITaskManager::parseConditionElement(xercesc::DOMElement* /*element*/,
                                           GUITaskRule* /*rule*/) {
  return true;
}

// Enters the rule both in its task and in the manager's list. The task must not be null, and the
// caller still has to add conditions and results.
GUITaskRule* GUITaskManager::newRule(const std::string& name, GUITask* task) {
  GUITaskRule* rule = new GUITaskRule(name, task->GetId());
  task->AddRule(rule);
  m_rules.push_back(rule);
  return rule;
}

// Callers always pass an element and a value; the condition's own array sizes decide which of them
// are stored. OnLoadScenario, for instance, is given a null element and 0.0.
void GUITaskManager::addCondition(GUITaskRule* rule, int type, KestrumNode* element, double value) {
  GUITaskRuleCondition* condition =
      new GUITaskRuleCondition(static_cast<GUITaskRuleCondition::Type>(type));
  rule->AddCondition(condition);
  unsigned elements = 0, params = 0;
  condition->getArraySizes(elements, params);
  if (elements > 0) condition->SetElement(0, element);
  if (params > 0) condition->SetParam(0, value);
}

void GUITaskManager::addResult(GUITaskRule* rule, int type, KestrumNode* element, double value,
                               bool hardFail) {
  GUITaskRuleResult* result = new GUITaskRuleResult(static_cast<GUITaskRuleResult::Type>(type));
  rule->AddResult(result);
  result->SetElement(0, element);
  // A pointer move gets no parameter: its path and target are held by the event, and the 0.0
  // passed by parseEventElement is dropped.
  if (type != GUITaskRuleResult::GUI_MoveMouseToPath) result->SetParam(0, value);
  result->setScreenDiagonal(m_screenDiagonal);
  result->setHardFail(hardFail);
}

// Turns each task-rule element after the first into a chain: a rule that fires when its task
// starts, two rules for each replayed event, and a closing rule that makes the task succeed.
// m_chainEnd carries the last link from step to step.
bool GUITaskManager::assignScenarioToCurrentGUI() {
  for (GUITask* task : m_tasks)
    if (task->GetNumRules() > 0) KestrumObject::SimLogError("0574");
  KestrumObject::SimLog("Parsing simulation file \"" + m_scenarioFile + "\"...\n");
  xercesc::XercesDOMParser parser;
  xercesc::DOMElement* root = SimXml::GetXmlFileRootElement(parser, m_scenarioFile, 0);
  if (!root) return false;
  m_numTaskRuleElements = static_cast<int>(numTaskRuleElements(root));
  for (int m = 0; m < m_numTaskRuleElements; ++m) {
    xercesc::DOMElement* element = taskRuleElement(root, static_cast<unsigned>(m));
    const std::string name = SimXml::GetElementAttribute(element, "name");
    if (getTaskRuleByName(name)) KestrumObject::SimLogError("0333");
    GUITask* task = getTaskById(SimXml::GetElementAttribute(element, "id"));
    // An id that matches no task abandons the whole scenario, including rules already built from
    // earlier elements.
    if (!task) {
      clearRuleContentsAndPoses_manually();
      return false;
    }
    GUITaskRule* rule = newRule(name, task);
    // The first element only marks the loading of the scenario: its rule succeeds on load, and
    // events inside it are not read.
    if (m == 0) {
      addCondition(rule, GUITaskRuleCondition::OnLoadScenario, nullptr, 0.0);
      addResult(rule, GUITaskRuleResult::SetRuleState, rule, GUITaskRule::Succeeded, false);
      // Where the pointer starts for the first timed movement. With resw 1920, w 1280 and x 100 it
      // is 1920 - 1280 + 100 = 740. Position and time are set only here, so later elements carry
      // on from the last event of the one before.
      m_previousMouse[0] = m_resw - m_window[2] + m_window[0];
      m_previousMouse[1] = m_resh - m_window[3] + m_window[1];
      m_previousEventTime = 0;
      continue;
    }
    addCondition(rule, GUITaskRuleCondition::TaskJustStarted, task, 0.0);
    addResult(rule, GUITaskRuleResult::SetRuleState, rule, GUITaskRule::Succeeded, false);
    // Both members must be set before the events are read: parseEventElement makes its first rule
    // wait for m_chainEnd and adds its rules to m_readTask.
    m_chainEnd = rule;
    m_readTask = task;
    const unsigned n = SimXml::GetNumSubElements(element, "event");
    for (unsigned i = 0; i < n; ++i) {
      if (!parseEventElement(SimXml::GetSubElement(element, "event", i), rule)) {
        clearRuleContentsAndPoses_manually();
        return false;
      }
    }
    // With no replayed events m_chainEnd is still the starting rule, so the task succeeds once
    // that rule has.
    GUITaskRule* closing = newRule(task->GetId() + "_Success", task);
    addCondition(closing, GUITaskRuleCondition::TimesRuleHasBeenCalled, closing, 0.0);
    addCondition(closing, GUITaskRuleCondition::TimesRuleHasBeenCalled, m_chainEnd, 1.0);
    // The call count rises as soon as a rule is applied, while it is still running, so the state
    // is needed too before the task may end.
    addCondition(closing, GUITaskRuleCondition::RuleStateIs, m_chainEnd, GUITaskRule::Succeeded);
    addResult(closing, GUITaskRuleResult::SetTaskState, task, GUITask::Succeeded, false);
  }
  Reset();
  KestrumObject::SimLog("Rules: " + std::to_string(m_rules.size()) + "\n");
  KestrumObject::SimLog("Parsing GUI simulation file completed successfully!\n");
  return true;
}

// Digit and letter codes equal their ASCII characters, with letters as capitals. So 65 gives 'a',
// or 'A' with shift; 49 gives '1', or '!' with shift; 98 gives '2' either way. Other keys give 0,
// which parseEventElement leaves out of the text.
char GUITaskManager::getCharFromVK(int key, bool shift) {
  static const char kShiftedDigits[] = {')', '!', '@', '#', '$', '%', '^', '&', '*', '('};
  if (key == 32) return ' ';
  if (key >= '0' && key <= '9') return shift ? kShiftedDigits[key - '0'] : static_cast<char>(key);
  if (key >= 'A' && key <= 'Z') return static_cast<char>(shift ? key : key - 'A' + 'a');
  if (key >= 96 && key <= 105) return static_cast<char>('0' + key - 96);
  return 0;
}
