#pragma once
// The task tree of a task model file while it is read, shared by the 3-D and the interface-use
// task managers (TaskT is Task or GUITask): the "task" elements nested depth-first, the
// "enabling" elements ordering a target after its source, and the refusal of enabling chains
// that lead back into themselves. The tasks read so far are deleted unless a manager takes them.
//
// Numbered messages (fatal): "0351" (an enabling names a task the file lacks), "0860" (the
// enabling relations form a cycle).
#include <string>
#include <vector>

#include <xercesc/dom/DOMElement.hpp>

#include "CopyPolicy.h"
#include "Foundation/KestrumObject.h"
#include "Foundation/SimXml.h"

namespace tasks {

template <class TaskT>
class TaskModelUnderConstruction {
 public:
  TaskModelUnderConstruction() = default;
  // The destructor deletes the tasks read so far: a copy would delete them twice.
  VANTOR_NO_COPY_NO_MOVE(TaskModelUnderConstruction);
  ~TaskModelUnderConstruction() {
    for (TaskT* task : tasks) delete task;
  }

  TaskT* FindById(const std::string& id) const {
    for (TaskT* task : tasks)
      if (task->GetId() == id) return task;
    return nullptr;
  }

  // A "task" element and, depth first, the task elements nested in it.
  void parseTaskElement(xercesc::DOMElement* element, TaskT* parent) {
    if (!element) return;
    TaskT* task = new TaskT(SimXml::GetElementAttribute(element, "id"),
                            SimXml::GetElementAttribute(element, "name"),
                            SimXml::GetElementAttribute(element, "type"));
    tasks.push_back(task);
    if (parent)
      parent->AddChildTask(task);
    else
      root = task;
    const unsigned n = SimXml::GetNumSubElements(element, "task");
    for (unsigned i = 0; i < n; ++i)
      parseTaskElement(SimXml::GetSubElement(element, "task", i), task);
  }

  // The "enabling" children of the root: each orders its target after its source.
  void parseEnablingElements(xercesc::DOMElement* documentRoot) {
    const unsigned n = SimXml::GetNumSubElements(documentRoot, "enabling");
    for (unsigned i = 0; i < n; ++i) {
      xercesc::DOMElement* enabling = SimXml::GetSubElement(documentRoot, "enabling", i);
      const std::string sourceId =
          SimXml::GetElementAttribute(SimXml::GetSubElement(enabling, "source", 0), "sourceId");
      const std::string targetId =
          SimXml::GetElementAttribute(SimXml::GetSubElement(enabling, "target", 0), "targetId");
      TaskT* source = FindById(sourceId);
      TaskT* target = FindById(targetId);
      if (!source || !target) KestrumObject::SimLogError("0351");
      source->SetNextTask(target);
    }
  }

  // A chain that leads back into itself would keep the search for the next task going forever.
  void RefuseCycles(const std::string& path) const {
    for (TaskT* start : tasks) {
      std::size_t steps = 0;
      for (TaskT* t = start->GetNextTask(); t; t = t->GetNextTask()) {
        if (t == start || ++steps > tasks.size())
          KestrumObject::SimLogError("0860: The enabling relations of the task model file \"" +
                                     path + "\" form a cycle through the task \"" + start->GetId() +
                                     "\"");
      }
    }
  }

  std::vector<TaskT*> tasks;
  TaskT* root = nullptr;
};

}  // namespace tasks
