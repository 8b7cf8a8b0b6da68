#pragma once
// The 3-D scenario file of a task manager: an XML file that names the task model (taskModelUsi),
// defines predefined poses and attaches task rules, each with conditions and results, to the
// tasks. Load reads it into a fresh manager whose human and scene models are set; Save writes
// the manager's rules and poses back, line by line in a fixed layout, with the task model
// reference as it was read. The reader works on the manager it is given and keeps nothing; a copy
// works on the same manager.
//
// Numbered messages. Load, all fatal: "0584" (empty path), "0328" (no document element), "0574"
// and "0575" (the manager already holds rules or poses), "0333" (a second rule of one name),
// "0354" (an unknown condition type), "0480" (a second pose of one name), "0415" (a malformed
// number triple), those of the task model reader, and "0736: " with the reason when a rule names
// an unknown task, a condition names an object that does not exist or a result has errors. A
// load that stops leaves no rule or pose behind. Save: fatal "0486" (a result that cannot be
// saved, raised before the file is opened), warning "0870" (the file cannot be written).
#include <string>

#include <xercesc/util/XercesDefs.hpp>

#include "CopyPolicy.h"

XERCES_CPP_NAMESPACE_BEGIN
class DOMElement;
XERCES_CPP_NAMESPACE_END

class TaskManager;
class TaskRule;

class ScenarioFile {
 public:
  explicit ScenarioFile(TaskManager& manager);
  VANTOR_DEFAULT_COPY_AND_MOVE(ScenarioFile);

  // True when the scenario was read; false when it names no task model (nothing is read then).
  bool Load(const char* path);
  // False with the warning "0870" when the file cannot be written.
  bool Save(const char* path);

 private:
  // The poses, then the rules with their conditions and results; false with the reason.
  bool assignScenarioToCurrentSetup(std::string& reason);
  // False when the condition names an object that does not exist.
  bool parseConditionElement(XERCES_CPP_NAMESPACE::DOMElement* element, TaskRule* rule);

  TaskManager* m_manager;
};
