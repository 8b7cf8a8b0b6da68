#pragma once
// The "3D objects" page of the main frame's notebook: the tree that mirrors the 3-D view's scene
// graph, whose selection highlights nodes and chooses the property panels. This part holds the
// view and the scene root it is handed and the tree control; the items, the node map and the
// commands come with the tree's own build. A child window of the notebook; the scene root is held
// by reference count.
#include "CopyPolicy.h"

#include <wx/panel.h>
#include <osg/Node>
#include <osg/ref_ptr>

class GraphicsWindowWX;
class wxTreeCtrl;

class SceneTreePanel : public wxPanel {
 public:
  explicit SceneTreePanel(wxWindow* parent);
  VANTOR_NO_COPY_NO_MOVE(SceneTreePanel);

  void SetGraphicsWindow(GraphicsWindowWX* view) { m_view = view; }
  GraphicsWindowWX* GetGraphicsWindow() const { return m_view; }
  // Keeps the node (releasing the previous root) and rebuilds the tree.
  void SetSceneRoot(osg::Node* root);
  osg::Node* GetSceneRoot() const { return m_sceneRoot.get(); }
  // Rebuilds the whole tree from the scene root; the view's dragger is detached first.
  void RebuildTree();
  // The node of the selected item, or null when nothing is selected or the item has no node.
  osg::Node* GetSelectedNode() const;
  // Maps the scene model's objects to the nodes of the loaded graph below the node.
  void MapSceneObjects(osg::Node* loaded);
  // Forgets every mapping between scene objects and nodes.
  void ClearNodeMap();
  wxTreeCtrl* GetTree() const { return m_tree; }

 private:
  GraphicsWindowWX* m_view = nullptr;
  osg::ref_ptr<osg::Node> m_sceneRoot;
  wxTreeCtrl* m_tree = nullptr;
};
