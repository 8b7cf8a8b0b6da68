#pragma once
// The property panel of a paged level-of-detail node's ranges. It holds what the property window
// hands it; its controls come with its editing. A child window of the property window, owned by the
// toolkit's window tree.
#include "CopyPolicy.h"

#include <wx/panel.h>

namespace osg {
class PagedLOD;
}

class PagedLODPanel : public wxPanel {
 public:
  explicit PagedLODPanel(wxWindow* parent, const wxString& caption = wxEmptyString,
                         const wxSize& size = wxDefaultSize)
      : wxPanel(parent, wxID_ANY, wxDefaultPosition, size, wxTAB_TRAVERSAL, "panel") {
    SetLabel(caption);
  }
  VANTOR_NO_COPY_NO_MOVE(PagedLODPanel);

  void SetPagedLOD(osg::PagedLOD* lod) { m_lod = lod; }
  osg::PagedLOD* GetPagedLOD() const { return m_lod; }

 private:
  osg::PagedLOD* m_lod = nullptr;
};
