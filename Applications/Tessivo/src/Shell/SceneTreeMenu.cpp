#include "Shell/SceneTreeMenu.h"

SceneTreeMenu::SceneTreeMenu(wxWindow* parent) : m_parent(parent) {
  Append(ID_GROUP_ITEMS, "Group Items");
  DisableItems();
}
