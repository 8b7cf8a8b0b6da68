#pragma once
// The dialog "Task Rule Parameters" that names a new rule of a task or renames an existing rule.
// A rule it makes belongs to the task from the moment it is added; the dialog keeps plain
// pointers only. A child window of its opener. Raises no numbered message; a name the task
// already has is refused in a message captioned "Error" and the dialog stays open.
#include <wx/dialog.h>

#include "CopyPolicy.h"

class Task;
class TaskRule;
class wxButton;
class wxTextCtrl;

class TaskRuleDialog : public wxDialog {
 public:
  TaskRuleDialog(wxWindow* parent, const wxString& title, const wxSize& size);
  ~TaskRuleDialog() override;
  // A copy would share the dialog's native window and the child windows wx deletes with it.
  VANTOR_NO_COPY_NO_MOVE(TaskRuleDialog);

  // Edit mode: the rule whose name the field shows.
  void SetRule(TaskRule* rule);
  // Add mode: the task that receives the new rule.
  void SetTask(Task* task) { m_task = task; }
  wxTextCtrl* GetNameField() const { return m_name; }

  // Renames the edited rule, or adds a rule of the name to the task; ends with wxID_OK.
  void OnOK(wxCommandEvent& event);

 private:
  wxTextCtrl* m_name = nullptr;
  wxButton* m_okButton = nullptr;
  TaskRule* m_rule = nullptr;
  Task* m_task = nullptr;
};
