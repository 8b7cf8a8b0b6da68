/*
 * Appends the menu's four entries under their command ids, then disables Group Items, which must
 * exist by then.
 */
#include "Shell/SceneTreeMenu.h"

SceneTreeMenu::SceneTreeMenu(wxWindow* parent) : m_parent(parent) {
  Append(ID_GROUP_ITEMS, "Group Items");
  Append(ID_OPTIMIZE, "Optimize...");
  Append(ID_MESH_REDUCTION, "Mesh Reduction...");
  Append(ID_MATERIAL_WIZARD, "Material Wizard...");
  DisableItems();
}
