// The scene tree commands that turn a transform into a static or moveable object of the scene
// model, or back into a plain node.
#include <wx/treectrl.h>
#include <wx/utils.h>
#include <osg/Transform>

#include "Foundation/KestrumNode.h"
#include "Foundation/OrientedBoundingBox.h"
#include "Scene/MoveableObject.h"
#include "Scene/ObjectGeometry.h"
#include "Scene/SceneModel.h"
#include "Scene/StaticObject.h"
#include "Shell/NodeData.h"
#include "Shell/SceneTreeCommands.h"
#include "Shell/SceneTreePanel.h"
#include "Simulation/CVantorLibrary.h"
#include "Simulation/Simulation.h"

namespace {

// The transform group the item shows, or null.
osg::Group* transformOf(const NodeData* data) {
  osg::Node* node = data ? data->m_node : nullptr;
  // The group pointer is enough for the callers, since an osg::Transform is itself a group; a null
  // record, a leaf node and a group that is no transform all give null here.
  return node && node->asGroup() && node->asTransform() ? node->asGroup() : nullptr;
}

// A triangle-mesh geometry of the node, in the colour, that collides.
ObjectGeometry* meshOf(osg::Node* node, const osg::Vec4d& color) {
  double position[3] = {0, 0, 0};
  double rotation[4] = {0, 1, 0, 0};
  ObjectGeometry* geometry = new ObjectGeometry;
  geometry->Create(ObjectGeometry::ST_Trimesh, position, rotation, nullptr, node, color);
  geometry->SetCanCollide(true);
  return geometry;
}

}  // namespace

// Works in two passes: the loop unmaps and marks each object, and the single CleanUp call then
// deletes the marked ones together. An empty list returns before CleanUp runs.
void SceneTreeCommands::deleteObjects(const std::vector<KestrumNode*>& objects) {
  if (objects.empty()) return;
  NodeDataMap& map = *m_panel->GetNodeMap();
  // Every mapping goes before the clean-up deletes any object.
  for (KestrumNode* object : objects) {
    map.RemoveMapping(object);
    object->SetToBeDeleted(false);
  }
  KestrumNode::CleanUp();
}

void SceneTreeCommands::deleteObjectOf(osg::Node* node) {
  // A node without a mapped object gives null here, so a plain transform passes through without
  // effect.
  if (KestrumNode* object = m_panel->GetNodeMap()->GetCoreNode(node)) deleteObjects({object});
}

void SceneTreeCommands::makeObject(bool moveable) {
  wxBusyCursor busy;
  NodeData* data = selectedData();
  osg::Group* node = transformOf(data);
  if (!node) return;
  // A node named "wheel" gives the object "m_wheel" or "s_wheel"; the object's own graphics node
  // gets the plain "wheel" further down.
  const std::string name = (moveable ? "m_" : "s_") + node->getName();
  // The object the node was (if any) goes: one object per node.
  deleteObjectOf(node);
  NodeDataMap& map = *m_panel->GetNodeMap();

  // One base pointer serves both kinds, because a MoveableObject is a StaticObject; the cast below
  // tells them apart again.
  StaticObject* object = moveable ? new MoveableObject(name, 1.0) : new StaticObject(name);
  OrientedBoundingBox box;
  box.ComputeAABB(node);
  const double* position = box.GetPosPtr();
  object->SetPosition(position[0], position[1], position[2]);
  auto* moving = dynamic_cast<MoveableObject*>(object);
  // Must follow SetPosition, so that the physics body takes over the box position and not the one
  // the object was built with.
  if (moving) moving->CopyTransformationToOdeBody();
  object->GetOsgGraphics()->setName(node->getName());
  SceneModel* scene = CVantorLibrary::Instance().GetSimulation()->GetSceneModel();
  if (moving) {
    scene->AddMoveableObject(moving);
    KestrumNode::CleanUp();
    moving->Update();
    // The mesh colour shows the kind at half opacity: green for moveable, red for static.
    moving->AddGeometry(meshOf(node, osg::Vec4d(0, 1, 0, 0.5)));
    moving->Update();
  } else {
    scene->AddStaticObject(object);
    KestrumNode::CleanUp();
    object->AddGeometry(meshOf(node, osg::Vec4d(1, 0, 0, 0.5)));
    object->Update();
  }
  map.AddMapping(object, node);

  wxTreeCtrl* tree = m_panel->GetTree();
  // The item is changed in place, without a rebuild, so data stays valid for the lines below.
  const wxTreeItemId item = tree->GetSelection();
  const int image = moving ? SceneTreePanel::IconMoveableObject : SceneTreePanel::IconStaticObject;
  tree->SetItemImage(item, image, wxTreeItemIcon_Normal);
  tree->SetItemImage(item, image, wxTreeItemIcon_Selected);
  tree->SetItemText(item, (moving ? "Moveable Object: " : "Static Object: ") + name);
  // Exactly one of the two pointers is set. This also overwrites the pointer to an object that
  // deleteObjectOf has just deleted.
  data->m_staticObject = moving ? nullptr : object;
  data->m_moveableObject = moving;
  m_panel->ShowItemProperties(data, m_panel->GetCurrentItem());
}

void SceneTreeCommands::OnMakeStaticObject(wxCommandEvent&) { makeObject(false); }

void SceneTreeCommands::OnMakeMoveableObject(wxCommandEvent&) { makeObject(true); }

void SceneTreeCommands::OnRemoveSimObject(wxCommandEvent&) {
  NodeData* data = selectedData();
  osg::Group* node = transformOf(data);
  if (!node) return;
  deleteObjectOf(node);
  // Both pointers go before ShowItemProperties runs, which would otherwise hand the deleted object
  // to the property window.
  data->m_staticObject = nullptr;
  data->m_moveableObject = nullptr;
  m_panel->ShowItemProperties(data, m_panel->GetCurrentItem());
  // Comes last: the tree owns the records, so data must not be used once the items are rebuilt.
  m_panel->RebuildTree();
}
