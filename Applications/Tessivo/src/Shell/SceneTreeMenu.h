#pragma once
// The scene tree's right-click menu: "Group Items", kept disabled, then the optimiser and the
// mesh reduction of the selected node. A toolkit menu
// owned by whoever pops it up; the parent window is not owned. No numbered messages.
#include "CopyPolicy.h"

#include <wx/menu.h>

class SceneTreeMenu : public wxMenu {
 public:
  enum {
    ID_GROUP_ITEMS = 20001,
    ID_OPTIMIZE = 20002,
    ID_MESH_REDUCTION = 20003,
    ID_MATERIAL_WIZARD = 20004
  };
  explicit SceneTreeMenu(wxWindow* parent);
  // A copy would share the native menu and the items wx deletes with it.
  VANTOR_NO_COPY_NO_MOVE(SceneTreeMenu);

  void DisableItems() { Enable(ID_GROUP_ITEMS, false); }
  wxWindow* GetParentWindow() const { return m_parent; }

 private:
  wxWindow* m_parent;
};
