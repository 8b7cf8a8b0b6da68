#pragma once
// The property panel of a billboard's mode and axis. It holds what the property window hands it;
// its controls come with its editing. A child window of the property window, owned by the toolkit's
// window tree.
#include "CopyPolicy.h"

#include <wx/panel.h>

namespace osg {
class Billboard;
}

class BillboardPanel : public wxPanel {
 public:
  explicit BillboardPanel(wxWindow* parent, const wxString& caption = wxEmptyString,
                          const wxSize& size = wxDefaultSize)
      : wxPanel(parent, wxID_ANY, wxDefaultPosition, size, wxTAB_TRAVERSAL, "panel") {
    SetLabel(caption);
  }
  VANTOR_NO_COPY_NO_MOVE(BillboardPanel);

  void SetBillboard(osg::Billboard* billboard) { m_billboard = billboard; }
  osg::Billboard* GetBillboard() const { return m_billboard; }

 private:
  osg::Billboard* m_billboard = nullptr;
};
