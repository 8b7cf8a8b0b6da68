#pragma once
// The property panel of a paged level-of-detail node: the level-of-detail panel titled
// "PagedLOD Node" and without its conversion button; one fill operation and one set of handlers
// serve both. A child window of the property window, owned by the toolkit's window tree.
#include "SceneGraphEditing/LODPanel.h"

namespace osg {
class PagedLOD;
}

class PagedLODPanel : public LODPanel {
 public:
  // Made by class name (the toolkit's dynamic creation): no window and no controls.
  PagedLODPanel() = default;
  explicit PagedLODPanel(wxWindow* parent, const wxString& caption = wxEmptyString,
                         const wxSize& size = wxDefaultSize);
  // A copy would share the panel's native window and the child windows wx deletes with it.
  VANTOR_NO_COPY_NO_MOVE(PagedLODPanel);

  void SetPagedLOD(osg::PagedLOD* lod);
  osg::PagedLOD* GetPagedLOD() const;

  wxDECLARE_DYNAMIC_CLASS(PagedLODPanel);
};
