#include "MInteractionModel.h"

#include <iostream>

#include <xercesc/dom/DOM.hpp>
#include <xercesc/sax/SAXParseException.hpp>

#include "MTask.h"
#include "MultimodalMessages.h"
#include "XmlFileScope.h"

namespace Ravelix {
namespace {

// Keys accepted in model-list files and display texts of the areas 0 to 5.
const char* const kAreaKeys[] = {"generic",   "smartlivingspaces", "automotive",
                                 "workplace", "infotainment",      "personalhealthcare"};
const char* const kAreaTexts[] = {"Generic",   "Smart Living Spaces", "Automotive",
                                  "Workplace", "Infotainment",        "Personal Healthcare"};

// The id attribute of the first child element of the name ("" without one).
std::string operandId(XmlTools::DOMElement* operation, const char* child, const char* attribute) {
  return XmlTools::GetElementAttribute(XmlTools::GetSubElement(operation, child, 0), attribute);
}

}  // namespace

MInteractionModel::MInteractionModel() : m_applicationArea(NullArea), m_rootTask(nullptr) {}

MInteractionModel::~MInteractionModel() { delete m_rootTask; }

bool MInteractionModel::ParseFromUsiFile(const std::string& path) {
  delete m_rootTask;
  m_rootTask = nullptr;
  m_name.clear();
  m_usiPath = path;
  {
    XmlFileScope xml;
    XmlTools::DOMElement* root = xml.ReadRootRaising(path);
    if (!root) return false;
    try {
      parseTasksRecursive(root, nullptr, 1);
    } catch (const xercesc::SAXParseException&) {
      // A refused tree is not kept in part.
      delete m_rootTask;
      m_rootTask = nullptr;
      m_name.clear();
      throw;
    }
    for (const char* operation : {"enabling", "deterministicChoice"})
      for (XmlTools::DOMElement* element : GetSubElements(root, operation))
        parseTaskOperation(element, operation);
  }
  std::vector<MTask*> walk;
  generateTaskSequences_reqursive(m_rootTask, 0, walk);
  return true;
}

void MInteractionModel::parseTasksRecursive(XmlTools::DOMElement* element, MTask* parent,
                                            unsigned depth) {
  const std::vector<XmlTools::DOMElement*> taskElements = GetSubElements(element, "task");
  if (!parent && taskElements.size() != 1)
    ShowError("0002: the task model needs exactly one top-level \"task\" element, not " +
              std::to_string(taskElements.size()));
  if (!taskElements.empty() && depth > kMaxTaskDepth)
    RaiseFileRefusal(m_usiPath, "The tasks of \"" + m_usiPath + "\" are nested deeper than " +
                                    std::to_string(kMaxTaskDepth) + " levels.");
  for (XmlTools::DOMElement* taskElement : taskElements) {
    MTask* task = new MTask();
    if (parent) {
      parent->AddChild(task);
      task->SetParent(parent);
    } else {
      m_rootTask = task;
      m_name = XmlTools::GetElementAttribute(taskElement, "name");
    }
    task->SetId(XmlTools::GetElementAttribute(taskElement, "id"));
    task->SetFullName(XmlTools::GetElementAttribute(taskElement, "name"));
    task->SetType(XmlTools::GetElementAttribute(taskElement, "type"));
    parseTasksRecursive(taskElement, task, depth + 1);
  }
}

void MInteractionModel::parseTaskOperation(XmlTools::DOMElement* element,
                                           const std::string& operatorName) {
  const std::string sourceId = operandId(element, "source", "sourceId");
  const std::string targetId = operandId(element, "target", "targetId");
  MTask* source = GetTaskById(sourceId);
  MTask* target = GetTaskById(targetId);
  const std::string name = XmlTools::ConvertToLowercase(operatorName);
  const bool enabling = name == "enabling";
  if (!enabling && name != "deterministicchoice")
    ShowError("0003: unknown task operation \"" + operatorName + "\"");
  if (!source) ShowError("0007: no task has the source id \"" + sourceId + "\"");
  if (!target) ShowError("0008: no task has the target id \"" + targetId + "\"");
  if (enabling) {
    source->SetTaskEnabling(target);
    return;
  }
  MTask* parent = source->GetParent();
  if (!parent)
    ShowError("0008: the source task \"" + sourceId + "\" of a deterministic choice has no parent");
  parent->AddTaskChoiceBelow(source);
  parent->AddTaskChoiceBelow(target);
}

MTask* MInteractionModel::GetTaskById(const std::string& id) const {
  MTask* found = nullptr;
  if (m_rootTask) m_rootTask->SearchTaskById(id, found);
  return found;
}

std::vector<MTask*> MInteractionModel::GetNextPossibleNextTasks(MTask* task) const {
  return getPossibleNextTasks(task);
}

std::vector<MTask*> MInteractionModel::getPossibleNextTasks(MTask* task) const {
  std::vector<MTask*> next;
  if (task->GetType() == MTask::Abstraction) {
    for (unsigned i = 0; i < task->GetNumTaskChoicesBelow(); ++i)
      next.push_back(task->GetTaskChoiceBelow(i));
    if (!next.empty()) return next;
    MTask* first = task->GetFirstEnablingChild();
    if (!first)
      ShowError("0010: abstraction task \"" + task->GetId() +
                "\" has no sub-task to begin with (no choice, and every sub-task is enabled by "
                "another task)");
    next.push_back(first);
  } else if (task->GetType() == MTask::Interaction && task->GetTaskEnabling()) {
    next.push_back(task->GetTaskEnabling());
  }
  return next;
}

void MInteractionModel::generateTaskSequences_reqursive(MTask* task, unsigned depth,
                                                        std::vector<MTask*>& path) {
  if (!task) ShowError("0005: no task to trace");
  if (MTask::FindInVec(path, task) != ~0u)
    ShowError("0006: loop of enabling links: the next-task walk comes back to task \"" +
              task->GetId() + "\"");
  std::cout << XmlTools::AddTabs(depth) << "->" << task->GetName() << "\n";
  path.push_back(task);
  for (MTask* next : getPossibleNextTasks(task))
    generateTaskSequences_reqursive(next, depth + 1, path);
  path.pop_back();
}

MInteractionModel::ApplicationArea MInteractionModel::ConvertStrToApplicationArea(
    const std::string& text) {
  const std::string lowered = XmlTools::ConvertToLowercase(text);
  for (int area = Generic; area < NumApplicationAreas; ++area)
    if (lowered == kAreaKeys[area]) return static_cast<ApplicationArea>(area);
  return NullArea;
}

std::string MInteractionModel::ConvertApplicationAreaToStr(ApplicationArea area) {
  if (area >= Generic && area < NumApplicationAreas) return kAreaTexts[area];
  return area == NullArea ? "NULL" : "";
}

}  // namespace Ravelix
