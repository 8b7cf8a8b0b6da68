#pragma once
// The "Tasks" page of the main frame's notebook: the loaded task model as a tree. Its trees and
// controls come with its editing; a child window of the notebook, owned by the toolkit's
// window tree.
#include "CopyPolicy.h"

#include <wx/panel.h>

class TaskPanel : public wxPanel {
 public:
  TaskPanel(wxWindow* parent, const wxSize& size)
      : wxPanel(parent, wxID_ANY, wxDefaultPosition, size, wxTAB_TRAVERSAL, "panel") {}
  VANTOR_NO_COPY_NO_MOVE(TaskPanel);

  // Rebuilds the "Tasks" tree from the task manager.
  void UpdateTaskTree() {}
};
