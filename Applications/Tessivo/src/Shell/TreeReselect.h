#pragma once
// Finding an editor tree's items again after the tree was rebuilt: every rebuild deletes all
// items with their NodeData records, so item ids and records kept from before are dangling. A
// page keeps the model object it showed instead and looks its new item up here, by the object
// first and by name only when it has no object. Owns nothing. No numbered messages.
#include <wx/string.h>
#include <wx/treebase.h>

class KestrumNode;
class NodeData;
class wxTreeCtrl;

// The simulation object a record shows (its rule, condition, result, object, chain, dof,
// configuration, set, point, task, task rule or pose), or null for a record of scene-graph
// nodes only and for no record.
KestrumNode* ModelObjectOf(const NodeData* data);
// The record of the item, or null for an invalid item and an item without one.
NodeData* ItemNodeData(const wxTreeCtrl* tree, const wxTreeItemId& item);
// The first item below `parent` (depth first, pre-order, `parent` itself not tested) whose
// record shows the object; an invalid id for a null object and when there is none.
wxTreeItemId FindTreeItemByObject(wxTreeCtrl* tree, const wxTreeItemId& parent,
                                  const KestrumNode* object);
// The item to select after a rebuild: the item of the object when it is still in the tree, else
// the first item named `name` (when not empty), else the root. Selects and expands it (the
// tree's selection event runs inside) and returns it.
wxTreeItemId ReselectTreeItem(wxTreeCtrl* tree, const KestrumNode* object, const wxString& name);
