#include "MInteractionModel.h"

#include <iostream>
#include <unordered_set>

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

bool isAncestorOf(const MTask* ancestor, const MTask* task) {
  for (const MTask* above = task->GetParent(); above; above = above->GetParent())
    if (above == ancestor) return true;
  return false;
}

// For each id, the task that SearchTaskById from the root finds: the last one in document order,
// but never one below another task of that id (the search does not look below a match).
std::unordered_map<std::string, MTask*> indexTasksById(MTask* root) {
  std::unordered_map<std::string, MTask*> tasksById;
  std::vector<MTask*> pending;
  if (root) pending.push_back(root);
  while (!pending.empty()) {
    MTask* task = pending.back();
    pending.pop_back();
    // Below the first task of an id, that task stays in the index until its subtree is done.
    const auto entry = tasksById.emplace(task->GetId(), task);
    if (!entry.second && !isAncestorOf(entry.first->second, task)) entry.first->second = task;
    for (unsigned i = task->GetNumChildren(); i > 0; --i) pending.push_back(task->GetChild(i - 1));
  }
  return tasksById;
}

// The tasks that may follow the task in the walk; false for an abstraction task without choices
// and without a first enabling child, which has none.
bool possibleNextTasks(MTask* task, std::vector<MTask*>& next) {
  next.clear();
  if (task->GetType() == MTask::Abstraction) {
    for (unsigned i = 0; i < task->GetNumTaskChoicesBelow(); ++i)
      next.push_back(task->GetTaskChoiceBelow(i));
    if (!next.empty()) return true;
    MTask* first = task->GetFirstEnablingChild();
    if (!first) return false;
    next.push_back(first);
  } else if (task->GetType() == MTask::Interaction && task->GetTaskEnabling()) {
    next.push_back(task->GetTaskEnabling());
  }
  return true;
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
      const std::unordered_map<std::string, MTask*> tasksById = indexTasksById(m_rootTask);
      for (const char* operation : {"enabling", "deterministicChoice"})
        for (XmlTools::DOMElement* element : GetSubElements(root, operation))
          parseTaskOperation(element, operation, tasksById);
      if (countTraceLines(kMaxTraceLines) > kMaxTraceLines)
        RaiseFileRefusal(m_usiPath, "The next-task trace of \"" + m_usiPath +
                                        "\" would be longer than " +
                                        std::to_string(kMaxTraceLines) + " lines.");
    } catch (const xercesc::SAXParseException&) {
      // A refused tree is not kept in part.
      delete m_rootTask;
      m_rootTask = nullptr;
      m_name.clear();
      throw;
    }
  }
  generateTaskSequences_reqursive(m_rootTask, 0);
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

void MInteractionModel::parseTaskOperation(
    XmlTools::DOMElement* element, const std::string& operatorName,
    const std::unordered_map<std::string, MTask*>& tasksById) {
  const std::string sourceId = operandId(element, "source", "sourceId");
  const std::string targetId = operandId(element, "target", "targetId");
  const auto sourceAt = tasksById.find(sourceId);
  const auto targetAt = tasksById.find(targetId);
  MTask* source = sourceAt == tasksById.end() ? nullptr : sourceAt->second;
  MTask* target = targetAt == tasksById.end() ? nullptr : targetAt->second;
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
  if (!possibleNextTasks(task, next))
    ShowError("0010: abstraction task \"" + task->GetId() +
              "\" has no sub-task to begin with (no choice, and every sub-task is enabled by "
              "another task)");
  return next;
}

void MInteractionModel::generateTaskSequences_reqursive(MTask* task, unsigned depth) {
  // One step of the walk: a task on it and the next of its next tasks to visit.
  struct Step {
    MTask* task;
    const std::vector<MTask*>* next;
    size_t visited;
  };
  // The next tasks of each task met, looked for once: a task may be written many times.
  std::unordered_map<const MTask*, std::vector<MTask*>> nextTasks;
  std::unordered_set<const MTask*> onWalk;
  std::vector<Step> walk;
  for (;;) {
    if (!task) ShowError("0005: no task to trace");
    if (onWalk.count(task))
      ShowError("0006: loop of enabling links: the next-task walk comes back to task \"" +
                task->GetId() + "\"");
    std::cout << XmlTools::AddTabs(depth + static_cast<unsigned>(walk.size())) << "->"
              << task->GetName() << "\n";
    auto known = nextTasks.find(task);
    if (known == nextTasks.end()) known = nextTasks.emplace(task, getPossibleNextTasks(task)).first;
    onWalk.insert(task);
    walk.push_back({task, &known->second, 0});
    // On to the next task not yet visited of the deepest step that has one.
    for (;;) {
      if (walk.empty()) return;
      Step& step = walk.back();
      if (step.visited < step.next->size()) {
        task = (*step.next)[step.visited++];
        break;
      }
      onWalk.erase(step.task);
      walk.pop_back();
    }
  }
}

unsigned long long MInteractionModel::countTraceLines(unsigned long long limit) const {
  // The walk is followed in the trace's order while a counter stands for the lines written so far.
  // A task met again adds the lines of its walks as counted the first time: they are the same
  // from anywhere, as long as no walk came back to a task on it (which ends the count).
  struct Count {
    bool done = false;
    unsigned long long lines = 0;
  };
  struct Step {
    MTask* task;
    std::vector<MTask*> next;
    size_t visited;
    unsigned long long linesBefore;
  };
  std::unordered_map<const MTask*, Count> counts;
  std::vector<Step> walk;
  unsigned long long lines = 0;
  MTask* task = m_rootTask;
  if (!task) return 0;
  for (;;) {
    const auto known = counts.find(task);
    if (known != counts.end() && !known->second.done) return lines;  // a loop: error 0006
    if (known != counts.end()) {
      lines += known->second.lines;
      if (lines > limit) return limit + 1;
    } else {
      if (++lines > limit) return limit + 1;
      Step step{task, {}, 0, lines - 1};
      if (!possibleNextTasks(task, step.next)) return lines;  // error 0010 after the line
      counts.emplace(task, Count());
      walk.push_back(std::move(step));
    }
    for (;;) {
      if (walk.empty()) return lines;
      Step& step = walk.back();
      if (step.visited < step.next.size()) {
        task = step.next[step.visited++];
        break;
      }
      Count& count = counts[step.task];
      count.done = true;
      count.lines = lines - step.linesBefore;
      walk.pop_back();
    }
  }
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
