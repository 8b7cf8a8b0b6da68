#pragma once
// The property panel of a drawable's geometry figures. It holds what the property window hands it;
// its controls come with its editing. A child window of the property window, owned by the toolkit's
// window tree.
#include "CopyPolicy.h"

#include <wx/panel.h>

namespace osg {
class Drawable;
}

class GeometryPanel : public wxPanel {
 public:
  explicit GeometryPanel(wxWindow* parent, const wxString& caption = wxEmptyString,
                         const wxSize& size = wxDefaultSize)
      : wxPanel(parent, wxID_ANY, wxDefaultPosition, size, wxTAB_TRAVERSAL, "panel") {
    SetLabel(caption);
  }
  VANTOR_NO_COPY_NO_MOVE(GeometryPanel);

  void SetDrawable(osg::Drawable* drawable) { m_drawable = drawable; }
  void UpdateGeometryInfo() {}
  osg::Drawable* GetDrawable() const { return m_drawable; }

 private:
  osg::Drawable* m_drawable = nullptr;
};
