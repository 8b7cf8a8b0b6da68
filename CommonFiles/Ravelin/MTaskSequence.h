#pragma once
// A plain ordered list of tasks, for hosts that collect tasks of a model (for example a path of
// the next-task walk). The tasks are not owned: they belong to their model. Raises no message.
#include <vector>

#include "CopyPolicy.h"

namespace Ravelix {

class MTask;

class MTaskSequence {
 public:
  MTaskSequence() = default;
  // Copies the task pointers of the sequence, in order (none for a null sequence).
  explicit MTaskSequence(const MTaskSequence*& sequence);
  VANTOR_DEFAULT_COPY_AND_MOVE(MTaskSequence);

  void AddTask(MTask* task) { m_tasks.push_back(task); }
  // i below GetNumTasks().
  MTask* GetTask(unsigned i) const { return m_tasks[i]; }
  unsigned GetNumTasks() const { return static_cast<unsigned>(m_tasks.size()); }

 private:
  std::vector<MTask*> m_tasks;
};

}  // namespace Ravelix
