#pragma once
// The record every item of the editor's trees carries: plain, non-owning pointers to the one
// object the item shows (two for a transform that is a scene object, and for a texture with the
// state set holding it). The tree control owns each record and deletes it with its item; the
// record itself deletes nothing. FindTreeItemByName finds an item by the name of what it shows.
// No numbered messages.
#include "CopyPolicy.h"

#include <wx/string.h>
#include <wx/treebase.h>

class wxTreeCtrl;
class ObjectPoi;
class ObjectPoiSet;
class ObjectDof;
class ObjectDofChain;
class ObjectConfiguration;
class SceneModelRule;
class SceneModelRuleCondition;
class SceneModelRuleResult;
class Task;
class TaskRule;
class TaskRuleCondition;
class TaskRuleResult;
class StaticObject;
class MoveableObject;
class ObjectGeometry;
class DataPredefined;
namespace osg {
class AnimationPathCallback;
class Drawable;
class Node;
class Shader;
class StateAttribute;
class StateSet;
class Uniform;
}  // namespace osg

class NodeData : public wxTreeItemData {
 public:
  NodeData() = default;
  // A copy holds the same item id and the same slots.
  VANTOR_DEFAULT_COPY_AND_MOVE(NodeData);

  // The name FindTreeItemByName matches: the last filled slot that has a name wins (a node gives
  // its name only when it is a matrix transform); empty when no slot has one.
  wxString GetItemName() const;

  osg::Node* m_node = nullptr;
  osg::Drawable* m_drawable = nullptr;
  osg::StateSet* m_stateSet = nullptr;
  osg::StateAttribute* m_stateAttribute = nullptr;
  osg::StateSet* m_ownerStateSet = nullptr;
  osg::Shader* m_shader = nullptr;
  osg::Uniform* m_uniform = nullptr;
  osg::AnimationPathCallback* m_animationPath = nullptr;
  ObjectPoi* m_poi = nullptr;
  ObjectPoiSet* m_poiSet = nullptr;
  ObjectDof* m_dof = nullptr;
  ObjectDofChain* m_dofChain = nullptr;
  ObjectConfiguration* m_configuration = nullptr;
  SceneModelRule* m_sceneRule = nullptr;
  SceneModelRuleCondition* m_sceneRuleCondition = nullptr;
  SceneModelRuleResult* m_sceneRuleResult = nullptr;
  Task* m_task = nullptr;
  TaskRule* m_taskRule = nullptr;
  TaskRuleCondition* m_taskRuleCondition = nullptr;
  TaskRuleResult* m_taskRuleResult = nullptr;
  StaticObject* m_staticObject = nullptr;
  MoveableObject* m_moveableObject = nullptr;
  ObjectGeometry* m_geometry = nullptr;
  DataPredefined* m_pose = nullptr;
};

// The first item below `parent` (depth first, pre-order, `parent` itself not tested) whose
// record's name is not empty and equals `name` exactly; an invalid id when there is none.
wxTreeItemId FindTreeItemByName(wxTreeCtrl* tree, const wxTreeItemId& parent,
                                const wxString& name);
