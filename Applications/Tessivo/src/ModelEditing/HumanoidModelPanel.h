#pragma once
// The "Humanoid" page of the main frame's notebook: the task manager's postures. Its trees and
// controls come with its editing; a child window of the notebook, owned by the toolkit's
// window tree.
#include "CopyPolicy.h"

#include <wx/panel.h>

class HumanoidModelPanel : public wxPanel {
 public:
  HumanoidModelPanel(wxWindow* parent, const wxSize& size)
      : wxPanel(parent, wxID_ANY, wxDefaultPosition, size, wxTAB_TRAVERSAL, "panel") {}
  VANTOR_NO_COPY_NO_MOVE(HumanoidModelPanel);

  // Rebuilds the "Postures" tree from the task manager's poses.
  void UpdatePostureTree() {}
};
