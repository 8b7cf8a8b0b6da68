#pragma once
// The property panel of a level-of-detail node's ranges. It holds what the property window hands
// it; its controls come with its editing. A child window of the property window, owned by the
// toolkit's window tree.
#include "CopyPolicy.h"

#include <wx/panel.h>

namespace osg {
class LOD;
}

class LODPanel : public wxPanel {
 public:
  explicit LODPanel(wxWindow* parent, const wxString& caption = wxEmptyString,
                    const wxSize& size = wxDefaultSize)
      : wxPanel(parent, wxID_ANY, wxDefaultPosition, size, wxTAB_TRAVERSAL, "panel") {
    SetLabel(caption);
  }
  VANTOR_NO_COPY_NO_MOVE(LODPanel);

  void SetLOD(osg::LOD* lod) { m_lod = lod; }
  osg::LOD* GetLOD() const { return m_lod; }

 private:
  osg::LOD* m_lod = nullptr;
};
