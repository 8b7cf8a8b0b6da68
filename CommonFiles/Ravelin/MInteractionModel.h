#pragma once
// One task interaction model, read from a task-model file (".usi"): a tree of tasks whose names
// carry modality, object and means annotations, ordered by "enabling" operations and branched by
// "deterministicChoice" operations, with the application area that the model list files it
// under. GetNextPossibleNextTasks gives the step of the next-task walk: from an abstraction task
// into its first sub-task (or all of its alternatives), from an interaction task to the task it
// enables. Reading a file writes the whole walk from the root to standard output as a trace:
// one line per step, so a task reached along several paths is written once per path.
//
// Ownership: the model owns its root task, and through it every task; GetTaskById and the walk
// hand out tasks that stay valid until the model is destroyed or reads another file.
// Messages (fatal, through ShowError): 0002 (the root element holds no "task" or several), 0003
// (unknown operation), 0007 (no task with the source id), 0008 (no task with the target id, or a
// choice whose source has no parent), 0009 (a task enabling two tasks), 0010 (an abstraction
// task with nothing to start with), 0005 (tracing a null task) and 0006 (the walk comes back to
// a task it has passed, as a loop of enabling links makes it: it would never end).
#include <string>
#include <unordered_map>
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
  // The longest trace written, in lines (steps of the walk): far beyond any task model, whose
  // walks run to tens of lines, and short enough to be written in about a second; a chain of
  // two-way choices doubles the trace with each choice.
  static constexpr unsigned long long kMaxTraceLines = 1000000;

  // Replaces the tree with the one of the file and writes the trace; false (and no tree) when
  // the file gives no root element; a file that cannot be opened or is not well-formed, whose
  // tasks are nested deeper than kMaxTaskDepth levels, or whose trace would be longer than
  // kMaxTraceLines lines, raises the XML parser's xercesc::SAXParseException (and leaves no
  // tree, and writes no trace).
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
  // Applies one operation; tasksById gives the task that GetTaskById gives for each id.
  void parseTaskOperation(XmlTools::DOMElement* element, const std::string& operatorName,
                          const std::unordered_map<std::string, MTask*>& tasksById);
  // Writes the line of the task at depth and then, depth first, the lines of every walk on from
  // it, one per step (without recursion: a walk may be as long as the model has tasks).
  void generateTaskSequences_reqursive(MTask* task, unsigned depth);
  // The number of lines that the trace from the root writes, up to the first error that ends it;
  // limit + 1 for any number beyond limit. Raises no message. Each task's walks are followed
  // once, so the count takes time in proportion to the tasks and links, not to the lines.
  unsigned long long countTraceLines(unsigned long long limit) const;
  std::vector<MTask*> getPossibleNextTasks(MTask* task) const;

  std::string m_name;
  ApplicationArea m_applicationArea;
  std::string m_usiPath;
  MTask* m_rootTask;
};

}  // namespace Ravelix
