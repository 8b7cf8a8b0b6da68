#pragma once
// The property panel of the material of a state set. It holds what the property window hands it;
// its controls come with its editing. A child window of the property window, owned by the toolkit's
// window tree.
#include "CopyPolicy.h"

#include <wx/panel.h>

namespace osg {
class Material;
class StateSet;
}  // namespace osg

class MaterialEditorPanel : public wxPanel {
 public:
  explicit MaterialEditorPanel(wxWindow* parent, const wxString& caption = wxEmptyString,
                               const wxSize& size = wxDefaultSize)
      : wxPanel(parent, wxID_ANY, wxDefaultPosition, size, wxTAB_TRAVERSAL, "panel") {
    SetLabel(caption);
  }
  VANTOR_NO_COPY_NO_MOVE(MaterialEditorPanel);

  void SetMaterial(osg::Material* material, osg::StateSet* owner) {
    m_material = material;
    m_owner = owner;
  }
  osg::Material* GetMaterial() const { return m_material; }
  osg::StateSet* GetOwner() const { return m_owner; }

 private:
  osg::Material* m_material = nullptr;
  osg::StateSet* m_owner = nullptr;
};
