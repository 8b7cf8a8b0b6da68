/*
 * Maps tree items to the model objects their records show and uses that to find an item again in a
 * rebuilt tree. ReselectTreeItem drives the search: FindTreeItemByObject walks the items, reading
 * each through ItemNodeData and ModelObjectOf, and the hit is selected and expanded. A remembered
 * object is compared by address and not dereferenced.
 */
#include "Shell/TreeReselect.h"

#include <wx/treectrl.h>

#include "Body/DataPredefined.h"
#include "Scene/MoveableObject.h"
#include "Scene/ObjectConfiguration.h"
#include "Scene/ObjectDof.h"
#include "Scene/ObjectDofChain.h"
#include "Scene/ObjectPoi.h"
#include "Scene/ObjectPoiSet.h"
#include "Scene/SceneModelRule.h"
#include "Scene/SceneModelRuleCondition.h"
#include "Scene/SceneModelRuleResult.h"
#include "Scene/StaticObject.h"
#include "Shell/NodeData.h"
#include "Simulation/Tasks/Task.h"
#include "Simulation/Tasks/TaskRule.h"
#include "Simulation/Tasks/TaskRuleCondition.h"
#include "Simulation/Tasks/TaskRuleResult.h"

KestrumNode* ModelObjectOf(const NodeData* data) {
  if (!data) return nullptr;
  // Each pointer is converted to the common base, which needs the full class definitions included
  // above. If a record fills several slots, the earliest in this list wins.
  KestrumNode* const slots[] = {data->m_poi,
                                data->m_poiSet,
                                data->m_dof,
                                data->m_dofChain,
                                data->m_configuration,
                                data->m_sceneRule,
                                data->m_sceneRuleCondition,
                                data->m_sceneRuleResult,
                                data->m_task,
                                data->m_taskRule,
                                data->m_taskRuleCondition,
                                data->m_taskRuleResult,
                                data->m_staticObject,
                                data->m_moveableObject,
                                data->m_pose};
  for (KestrumNode* slot : slots)
    if (slot) return slot;
  return nullptr;
}

NodeData* ItemNodeData(const wxTreeCtrl* tree, const wxTreeItemId& item) {
  return item.IsOk() ? static_cast<NodeData*>(tree->GetItemData(item)) : nullptr;
}

wxTreeItemId FindTreeItemByObject(wxTreeCtrl* tree, const wxTreeItemId& parent,
                                  const KestrumNode* object) {
  // The null test matters for the comparison below: records without a model object yield null and
  // would otherwise match a null `object`.
  if (!object || !parent.IsOk()) return wxTreeItemId();
  wxTreeItemIdValue cookie;
  for (wxTreeItemId child = tree->GetFirstChild(parent, cookie); child.IsOk();
       child = tree->GetNextChild(parent, cookie)) {
    // The child is tested before its subtree, which gives the pre-order. Each recursion level has
    // its own cookie, so the inner walk does not disturb this one.
    if (ModelObjectOf(ItemNodeData(tree, child)) == object) return child;
    const wxTreeItemId found = FindTreeItemByObject(tree, child, object);
    if (found.IsOk()) return found;
  }
  return wxTreeItemId();
}

wxTreeItemId ReselectTreeItem(wxTreeCtrl* tree, const KestrumNode* object, const wxString& name) {
  const wxTreeItemId root = tree->GetRootItem();
  wxTreeItemId item = FindTreeItemByObject(tree, root, object);
  if (!item.IsOk() && !name.empty()) item = FindTreeItemByName(tree, root, name);
  if (!item.IsOk()) item = root;
  // Only an empty tree gets here without an item; the invalid id is returned and nothing is
  // selected.
  if (!item.IsOk()) return item;
  // A new tree may hold its root as selected already, which would keep the selection event
  // from coming.
  tree->Unselect();
  tree->SelectItem(item);
  tree->Expand(item);
  return item;
}
