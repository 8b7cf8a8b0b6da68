#pragma once
// The property panel of a switch node's children. It holds what the property window hands it; its
// controls come with its editing. A child window of the property window, owned by the
// toolkit's window tree.
#include "CopyPolicy.h"

#include <wx/panel.h>

namespace osg {
class Switch;
}

class SwitchNodePanel : public wxPanel {
 public:
  explicit SwitchNodePanel(wxWindow* parent, const wxString& caption = wxEmptyString,
                           const wxSize& size = wxDefaultSize)
      : wxPanel(parent, wxID_ANY, wxDefaultPosition, size, wxTAB_TRAVERSAL, "panel") {
    SetLabel(caption);
  }
  VANTOR_NO_COPY_NO_MOVE(SwitchNodePanel);

  void SetSwitch(osg::Switch* node) { m_switch = node; }
  osg::Switch* GetSwitch() const { return m_switch; }

 private:
  osg::Switch* m_switch = nullptr;
};
