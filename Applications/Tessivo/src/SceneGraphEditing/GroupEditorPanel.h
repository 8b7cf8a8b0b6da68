#pragma once
// The property panel of a group's name and visibility. It holds what the property window hands it;
// its controls come with its editing. A child window of the property window, owned by the toolkit's
// window tree.
#include "CopyPolicy.h"

#include <wx/panel.h>

namespace osg {
class Node;
}

class GroupEditorPanel : public wxPanel {
 public:
  explicit GroupEditorPanel(wxWindow* parent, const wxString& caption = wxEmptyString,
                            const wxSize& size = wxDefaultSize)
      : wxPanel(parent, wxID_ANY, wxDefaultPosition, size, wxTAB_TRAVERSAL, "panel") {
    SetLabel(caption);
  }
  VANTOR_NO_COPY_NO_MOVE(GroupEditorPanel);

  void SetNode(osg::Node* node) { m_node = node; }
  osg::Node* GetNode() const { return m_node; }

 private:
  osg::Node* m_node = nullptr;
};
