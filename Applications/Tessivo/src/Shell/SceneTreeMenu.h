#pragma once
// The scene tree's right-click menu: one entry, "Group Items", kept disabled. A toolkit menu
// owned by whoever pops it up; the parent window is not owned. No numbered messages.
#include "CopyPolicy.h"

#include <wx/menu.h>

class SceneTreeMenu : public wxMenu {
 public:
  enum { ID_GROUP_ITEMS = 20001 };
  explicit SceneTreeMenu(wxWindow* parent);
  VANTOR_NO_COPY_NO_MOVE(SceneTreeMenu);

  void DisableItems() { Enable(ID_GROUP_ITEMS, false); }
  wxWindow* GetParentWindow() const { return m_parent; }

 private:
  wxWindow* m_parent;
};
