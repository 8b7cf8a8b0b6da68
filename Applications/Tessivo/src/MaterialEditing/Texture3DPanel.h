#pragma once
// The property panel of a 3-D texture of a state set. It holds what the property window hands it;
// its controls come with its editing. A child window of the property window, owned by the toolkit's
// window tree.
#include "CopyPolicy.h"

#include <wx/panel.h>

namespace osg {
class Texture3D;
class StateSet;
}  // namespace osg

class Texture3DPanel : public wxPanel {
 public:
  explicit Texture3DPanel(wxWindow* parent, const wxString& caption = wxEmptyString,
                          const wxSize& size = wxDefaultSize)
      : wxPanel(parent, wxID_ANY, wxDefaultPosition, size, wxTAB_TRAVERSAL, "panel") {
    SetLabel(caption);
  }
  VANTOR_NO_COPY_NO_MOVE(Texture3DPanel);

  void SetTexture(osg::Texture3D* texture, osg::StateSet* owner) {
    m_texture = texture;
    m_owner = owner;
  }
  osg::Texture3D* GetTexture() const { return m_texture; }
  osg::StateSet* GetOwner() const { return m_owner; }

 private:
  osg::Texture3D* m_texture = nullptr;
  osg::StateSet* m_owner = nullptr;
};
