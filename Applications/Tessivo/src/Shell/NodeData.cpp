/*
 * Gives a tree item the name of the scene object behind it and searches a tree control for such a
 * name. The search asks every record it passes for the object's present name and never looks at
 * the label in the tree, so a renamed object is found under its new name at once.
 */
#include "Shell/NodeData.h"

#include <string>

#include <wx/treectrl.h>
#include <osg/MatrixTransform>

#include "Body/DataPredefined.h"
#include "Scene/MoveableObject.h"
#include "Scene/ObjectConfiguration.h"
#include "Scene/ObjectDof.h"
#include "Scene/ObjectDofChain.h"
#include "Scene/ObjectGeometry.h"
#include "Scene/ObjectPoi.h"
#include "Scene/ObjectPoiSet.h"
#include "Scene/SceneModelRule.h"
#include "Scene/SceneModelRuleCondition.h"
#include "Scene/SceneModelRuleResult.h"
#include "Scene/StaticObject.h"
#include "Simulation/Tasks/Task.h"
#include "Simulation/Tasks/TaskRule.h"
#include "Simulation/Tasks/TaskRuleCondition.h"
#include "Simulation/Tasks/TaskRuleResult.h"

wxString NodeData::GetItemName() const {
  // A later filled slot wins even when its own name is empty. With a matrix transform "Door" in
  // m_node and "Door1" in m_moveableObject the result is "Door1".
  std::string name;
  // Slots in table order; a later filled slot replaces an earlier name.
  if (m_node && dynamic_cast<osg::MatrixTransform*>(m_node)) name = m_node->getName();
  if (m_poi) name = m_poi->GetName();
  if (m_poiSet) name = m_poiSet->GetName();
  if (m_dof) name = m_dof->GetName();
  if (m_dofChain) name = m_dofChain->GetName();
  if (m_configuration) name = m_configuration->GetId();
  if (m_sceneRule) name = m_sceneRule->GetName();
  if (m_sceneRuleCondition) name = m_sceneRuleCondition->GetName();
  if (m_sceneRuleResult) name = m_sceneRuleResult->GetName();
  if (m_task) name = m_task->GetName();
  if (m_taskRule) name = m_taskRule->GetName();
  if (m_taskRuleCondition) name = m_taskRuleCondition->GetName();
  if (m_taskRuleResult) name = m_taskRuleResult->GetName();
  if (m_staticObject) name = m_staticObject->GetName();
  if (m_moveableObject) name = m_moveableObject->GetName();
  if (m_geometry) name = m_geometry->GetName();
  if (m_pose) name = m_pose->GetName();
  // Bytes that are not valid UTF-8 convert to an empty string, which the search below never
  // matches.
  return wxString::FromUTF8(name);
}

wxTreeItemId FindTreeItemByName(wxTreeCtrl* tree, const wxTreeItemId& parent,
                                const wxString& name) {
  // Each recursion level needs its own cookie, because GetNextChild continues from it.
  wxTreeItemIdValue cookie;
  for (wxTreeItemId child = tree->GetFirstChild(parent, cookie); child.IsOk();
       child = tree->GetNextChild(parent, cookie)) {
    const NodeData* data = static_cast<const NodeData*>(tree->GetItemData(child));
    // An item without a record counts as nameless; it cannot match, but its children are still
    // searched.
    const wxString childName = data ? data->GetItemName() : wxString();
    if (!childName.empty() && childName == name) return child;
    if (tree->ItemHasChildren(child)) {
      const wxTreeItemId found = FindTreeItemByName(tree, child, name);
      if (found.IsOk()) return found;
    }
  }
  return wxTreeItemId();
}
