// The task model file reader of the task manager.
#include <memory>

#include <xercesc/dom/DOMElement.hpp>
#include <xercesc/parsers/XercesDOMParser.hpp>

#include "Foundation/SimXml.h"
#include "Simulation/Tasks/Task.h"
#include "Simulation/Tasks/TaskManager.h"
#include "Simulation/Tasks/TaskModelUnderConstruction.h"

void TaskManager::LoadTaskModelFile(const char* path) {
  const std::string file = path ? path : "";
  if (file.empty()) SimLogError("0582");
  if (!m_tasks.empty() || !m_rules.empty() || !m_poses.empty() || m_rootTask) SimLogError("0583");
  SimLog("Parsing task model file \"" + file + "\"...\n");

  SimXml::InitializeXml();
  xercesc::XercesDOMParser parser;
  xercesc::DOMElement* documentRoot = SimXml::GetXmlFileRootElement(parser, file, 0);
  if (!documentRoot) SimLogError("0350");

  tasks::TaskModelUnderConstruction<Task> model;
  model.parseTaskElement(SimXml::GetSubElement(documentRoot, "task", 0), nullptr);
  model.parseEnablingElements(documentRoot);
  model.RefuseCycles(file);

  m_taskModelFile = file;
  m_rootTask = model.root;
  m_tasks.swap(model.tasks);
  SimLog("Parsing task model file completed successfully!\n");
}
