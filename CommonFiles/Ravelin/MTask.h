#pragma once
// One node of a task interaction model: the task's id, its name with the annotations that the
// model's author wrote into it ("(modality:...)", "(object:...)", "(means:a, b)"), its type, its
// sub-tasks, and the links that the model's operations set: the task this one enables, the task
// that enables this one, and the alternatives of the deterministic choices whose source is one
// of its children.
//
// Ownership: a task owns its children (AddChild hands them over) and deletes them, recursively,
// when it is destroyed. The parent, the enabling links and the choices are not owned and are not
// followed by the destructor. Tasks are made by the model reader (MInteractionModel).
// Messages: SetTaskEnabling raises the fatal error 0009 (the task already enables a task).
#include <string>
#include <vector>

#include "CopyPolicy.h"

namespace Ravelix {

class MTask {
 public:
  // The human modality a task needs; shared with the interface descriptions.
  enum Modality { NoModality = 0, Motor = 1, Vision = 2, Speech = 3, Hearing = 4, Cognition = 5 };
  enum Type { NoType = 0, Abstraction = 1, Interaction = 2 };

  MTask();
  ~MTask();
  // A copy would delete every child task twice.
  VANTOR_NO_COPY_NO_MOVE(MTask);

  void SetId(const std::string& id) { m_id = id; }
  const std::string& GetId() const { return m_id; }
  // Stores the full name and splits off the name (up to the first '(') and the annotations.
  void SetFullName(const std::string& fullName);
  const std::string& GetFullName() const { return m_fullName; }
  const std::string& GetName() const { return m_name; }
  Modality GetModality() const { return m_modality; }
  const std::string& GetModalityStr() const { return m_modalityStr; }
  unsigned GetNumMeans() const { return static_cast<unsigned>(m_means.size()); }
  // i below GetNumMeans().
  const std::string& GetMeans(unsigned i) const { return m_means[i]; }
  const std::string& GetObjectW() const { return m_object; }
  // The type that ConvertStrToType gives for the text.
  void SetType(const std::string& text) { m_type = ConvertStrToType(text); }
  Type GetType() const { return m_type; }

  // Appends (and from then on owns) the child; the child's parent is left as it is.
  void AddChild(MTask* child) { m_children.push_back(child); }
  void SetParent(MTask* parent) { m_parent = parent; }
  MTask* GetParent() const { return m_parent; }
  unsigned GetNumChildren() const { return static_cast<unsigned>(m_children.size()); }
  // i below GetNumChildren().
  MTask* GetChild(unsigned i) const { return m_children[i]; }

  // Links this task to the one it enables; error 0009 when it already enables a task.
  void SetTaskEnabling(MTask* target);
  MTask* GetTaskEnabling() const { return m_taskEnabling; }
  MTask* GetTaskEnablingSource() const { return m_taskEnablingSource; }

  // Appends unless the task is listed already.
  void AddTaskChoiceBelow(MTask* task);
  unsigned GetNumTaskChoicesBelow() const { return static_cast<unsigned>(m_choicesBelow.size()); }
  // i below GetNumTaskChoicesBelow().
  MTask* GetTaskChoiceBelow(unsigned i) const { return m_choicesBelow[i]; }

  // The first child that is no choice below this task and that no task enables; null if none.
  MTask* GetFirstEnablingChild() const;
  // Depth first; a task whose id equals id exactly is taken and its subtree skipped. found is
  // not reset, so with repeated ids the last match wins.
  void SearchTaskById(const std::string& id, MTask*& found);

  // Index of the task in the list, or the all-ones value when absent.
  static unsigned FindInVec(const std::vector<MTask*>& tasks, const MTask* task);
  // Keywords anywhere in the lowered text, first hit deciding: "motor", "vision", "speech" or
  // "voice", "listen" or "hear", "cogniti" or "think"; no hit gives NoModality.
  static Modality ConvertStrToModality(const std::string& text);
  // "Motor" ... "Cognition"; "" for NoModality and any other value.
  static std::string ConvertModalityToStr(Modality modality);
  // Lowered text containing "abstraction", else "interaction"; NoType otherwise.
  static Type ConvertStrToType(const std::string& text);
  // "Abstraction", "Interaction"; "" otherwise.
  static std::string ConverTypeToStr(Type type);

 private:
  std::string m_id;
  std::string m_fullName;
  std::string m_name;
  std::string m_modalityStr;
  Modality m_modality;
  std::vector<std::string> m_means;
  std::string m_object;
  Type m_type;
  std::vector<MTask*> m_children;
  MTask* m_parent;
  MTask* m_taskEnabling;
  MTask* m_taskEnablingSource;
  std::vector<MTask*> m_choicesBelow;
};

}  // namespace Ravelix
