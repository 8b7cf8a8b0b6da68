#pragma once
// The "Scene" page of the main frame's notebook: the scene model's objects and rules. Its trees and
// controls come with its editing; a child window of the notebook, owned by the toolkit's
// window tree.
#include "CopyPolicy.h"

#include <wx/panel.h>

namespace osg {
class Node;
}

class SceneModelPanel : public wxPanel {
 public:
  SceneModelPanel(wxWindow* parent, const wxSize& size)
      : wxPanel(parent, wxID_ANY, wxDefaultPosition, size, wxTAB_TRAVERSAL, "panel") {}
  VANTOR_NO_COPY_NO_MOVE(SceneModelPanel);

  // Rebuilds the object tree "Scene Objects" from the scene model.
  void UpdateObjectTree() {}
  // Rebuilds the rule tree from the scene model's rules.
  void UpdateRuleTree() {}
  // The graphics of the object selected in the object tree, else the scene model's root group
  // (null without a scene model).
  osg::Node* GetSelectedObjectNode();
};
