// The task model file reader of the task manager.
#include <memory>

#include <xercesc/dom/DOMElement.hpp>
#include <xercesc/parsers/XercesDOMParser.hpp>

#include "Foundation/SimXml.h"
#include "Simulation/Tasks/Task.h"
#include "Simulation/Tasks/TaskManager.h"

namespace {

// The tasks read so far; deleted unless handed to the manager (a fatal message may throw).
class TaskModelUnderConstruction {
 public:
  TaskModelUnderConstruction() = default;
  VANTOR_NO_COPY_NO_MOVE(TaskModelUnderConstruction);
  ~TaskModelUnderConstruction() {
    for (Task* task : tasks) delete task;
  }

  Task* FindById(const std::string& id) const {
    for (Task* task : tasks)
      if (task->GetId() == id) return task;
    return nullptr;
  }

  // A "task" element and, depth first, the task elements nested in it.
  void ReadTask(xercesc::DOMElement* element, Task* parent) {
    if (!element) return;
    Task* task = new Task(SimXml::GetElementAttribute(element, "id"),
                          SimXml::GetElementAttribute(element, "name"),
                          SimXml::GetElementAttribute(element, "type"));
    tasks.push_back(task);
    if (parent)
      parent->AddChildTask(task);
    else
      root = task;
    const unsigned n = SimXml::GetNumSubElements(element, "task");
    for (unsigned i = 0; i < n; ++i) ReadTask(SimXml::GetSubElement(element, "task", i), task);
  }

  // The "enabling" children of the root: each orders its target after its source.
  void ReadEnablings(xercesc::DOMElement* documentRoot) {
    const unsigned n = SimXml::GetNumSubElements(documentRoot, "enabling");
    for (unsigned i = 0; i < n; ++i) {
      xercesc::DOMElement* enabling = SimXml::GetSubElement(documentRoot, "enabling", i);
      const std::string sourceId =
          SimXml::GetElementAttribute(SimXml::GetSubElement(enabling, "source", 0), "sourceId");
      const std::string targetId =
          SimXml::GetElementAttribute(SimXml::GetSubElement(enabling, "target", 0), "targetId");
      Task* source = FindById(sourceId);
      Task* target = FindById(targetId);
      if (!source || !target) KestrumObject::SimLogError("0351");
      source->SetNextTask(target);
    }
  }

  // A chain that leads back into itself would keep the search for the next task going forever.
  void RefuseCycles(const std::string& path) const {
    for (Task* start : tasks) {
      std::size_t steps = 0;
      for (Task* t = start->GetNextTask(); t; t = t->GetNextTask()) {
        if (t == start || ++steps > tasks.size())
          KestrumObject::SimLogError("0860: The enabling relations of the task model file \"" +
                                     path + "\" form a cycle through the task \"" + start->GetId() +
                                     "\"");
      }
    }
  }

  std::vector<Task*> tasks;
  Task* root = nullptr;
};

}  // namespace

void TaskManager::LoadTaskModelFile(const char* path) {
  const std::string file = path ? path : "";
  if (file.empty()) SimLogError("0582");
  if (!m_tasks.empty() || !m_rules.empty() || !m_poses.empty() || m_rootTask) SimLogError("0583");
  SimLog("Parsing task model file \"" + file + "\"...\n");

  SimXml::InitializeXml();
  xercesc::XercesDOMParser parser;
  xercesc::DOMElement* documentRoot = SimXml::GetXmlFileRootElement(parser, file, 0);
  if (!documentRoot) SimLogError("0350");

  TaskModelUnderConstruction model;
  model.ReadTask(SimXml::GetSubElement(documentRoot, "task", 0), nullptr);
  model.ReadEnablings(documentRoot);
  model.RefuseCycles(file);

  m_taskModelFile = file;
  m_rootTask = model.root;
  m_tasks.swap(model.tasks);
  SimLog("Parsing task model file completed successfully!\n");
}
