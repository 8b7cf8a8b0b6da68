#pragma once
// One task interaction model, read from a task-model file (".usi"): a tree of tasks whose names
// carry modality, object and means annotations, ordered by "enabling" operations and branched by
// "deterministicChoice" operations, with the application area that the model list files it
// under. GetNextPossibleNextTasks gives the step of the next-task walk: from an abstraction task
// into its first sub-task (or all of its alternatives), from an interaction task to the task it
// enables. Reading a file writes the whole walk from the root to standard output as a trace.
//
// Ownership: the model owns its root task, and through it every task; GetTaskById and the walk
// hand out tasks that stay valid until the model is destroyed or reads another file.
// Messages (fatal, through ShowError): 0002 (the root element holds no "task" or several), 0003
// (unknown operation), 0007 (no task with the source id), 0008 (no task with the target id, or a
// choice whose source has no parent), 0009 (a task enabling two tasks), 0010 (an abstraction
// task with nothing to start with), 0005 (tracing a null task) and 0006 (the walk comes back to
// a task it has passed, as a loop of enabling links makes it: it would never end).
#include <string>
#include <vector>

#include "CopyPolicy.h"
#include "XmlTools.h"

namespace Ravelix {

class MTask;

class MInteractionModel {
 public:
  enum ApplicationArea {
    Generic = 0,
    SmartLivingSpaces = 1,
    Automotive = 2,
    Workplace = 3,
    Infotainment = 4,
    PersonalHealthcare = 5,
    // The number of areas; no area itself.
    NumApplicationAreas = 6,
    NullArea = 7
  };

  MInteractionModel();
  // Destroys the task tree.
  ~MInteractionModel();
  // A copy would delete the task tree twice.
  VANTOR_NO_COPY_NO_MOVE(MInteractionModel);

  // The deepest task tree read, in levels of "task" elements: far beyond any task model,
  // shallow enough for the recursive walks of the tree.
  static constexpr unsigned kMaxTaskDepth = 1000;

  // Replaces the tree with the one of the file and writes the trace; false (and no tree) when
  // the file gives no root element; a file that cannot be opened or is not well-formed, or whose
  // tasks are nested deeper than kMaxTaskDepth levels, raises the XML parser's
  // xercesc::SAXParseException (and leaves no tree).
  bool ParseFromUsiFile(const std::string& path);
  // The task with that id (the last one in document order when ids repeat); null without one.
  MTask* GetTaskById(const std::string& id) const;
  MTask* GetRootTask() const { return m_rootTask; }
  // The root task's whole "name" attribute.
  const std::string& GetStrName() const { return m_name; }
  // The path given to the last ParseFromUsiFile.
  const std::string& GetStrUsi() const { return m_usiPath; }
  ApplicationArea GetApplicationArea() const { return m_applicationArea; }
  void SetApplicationArea(const ApplicationArea& area) { m_applicationArea = area; }

  // The tasks that may follow the task in the walk, in order (see the class comment); error
  // 0010 for an abstraction task without choices and without a first enabling child.
  std::vector<MTask*> GetNextPossibleNextTasks(MTask* task) const;

  // The area whose key ("generic", "smartlivingspaces", "automotive", "workplace",
  // "infotainment", "personalhealthcare") equals the lowered text; NullArea otherwise.
  static ApplicationArea ConvertStrToApplicationArea(const std::string& text);
  // "Generic" ... "Personal Healthcare", "NULL" for NullArea, "" for any other value.
  static std::string ConvertApplicationAreaToStr(ApplicationArea area);

 private:
  // Reads the "task" children of the element below parent; depth is their level, 1 for the
  // root task.
  void parseTasksRecursive(XmlTools::DOMElement* element, MTask* parent, unsigned depth);
  void parseTaskOperation(XmlTools::DOMElement* element, const std::string& operatorName);
  // Writes the task's line and visits its next tasks; path holds the tasks above it on the walk.
  void generateTaskSequences_reqursive(MTask* task, unsigned depth, std::vector<MTask*>& path);
  std::vector<MTask*> getPossibleNextTasks(MTask* task) const;

  std::string m_name;
  ApplicationArea m_applicationArea;
  std::string m_usiPath;
  MTask* m_rootTask;
};

}  // namespace Ravelix
