#pragma once
// The "3D objects" page of the main frame's notebook: the tree that mirrors the 3-D view's scene
// graph. One item per listed node, with sub-items for state sets and their attributes, GLSL
// programs and shaders, uniforms, animation paths, drawables, texture-coordinate arrays, normals
// and lights; transforms that are static or moveable objects show it by icon (and, below a
// transform, by text and record). Selecting an item highlights its node in the view (or hands it
// to the dragger), enables the buttons that apply and shows the matching property panel.
//
// A child window of the notebook. Owns the node map between scene objects and nodes and the
// clipboard of the tree's commands; holds the
// scene root by reference count; the view is not owned. Every item carries a NodeData that the
// tree control owns.
//
// Numbered messages: MapSceneObjects ends the process through the simulation core's fatal error
// with "0743" (no loaded node) or "0742" (an object whose node name no node bears); the node map
// warns with "0740" and "0741".
#include "CopyPolicy.h"

#include <memory>

#include <wx/panel.h>
#include <wx/treebase.h>
#include <osg/Node>
#include <osg/ref_ptr>

#include "Shell/NodeDataMap.h"
#include "Shell/TreeClipboard.h"

class GraphicsWindowWX;
class NodeData;
class wxBitmapButton;
class wxTreeCtrl;
class wxCommandEvent;
class wxTreeEvent;
namespace osg {
class Geode;
class Group;
class LightSource;
class StateAttribute;
class StateSet;
class Transform;
}  // namespace osg

class SceneTreePanel : public wxPanel {
 public:
  // Window identifiers of the tree and the buttons.
  enum {
    ID_TREE = 10001,
    ID_ADD = 10002,
    ID_SAVE = 10003,
    ID_DELETE = 10005,
    ID_COPY = 10011,
    ID_PASTE = 10012,
    ID_CUT = 10013,
    ID_MAKE_STATIC = 10015,
    ID_MAKE_MOVEABLE = 10016,
    ID_REMOVE_OBJECT = 10017
  };
  // Indexes into the tree's image list.
  enum Icon {
    IconNone = -1,
    IconBlank = 0,
    IconGroup,
    IconColor,
    IconTexture,
    IconGeode,
    IconGeometry,
    IconTexCoord,
    IconNormal,
    IconTransform,
    IconStateSet,
    IconLight,
    IconSwitch,
    IconProgram,
    IconShader,
    IconUniform,
    IconAnimationPath,
    IconBillboard,
    IconSequence,
    IconLOD,
    IconCamera,
    IconPagedLOD,
    IconStaticObject,
    IconMoveableObject
  };

  explicit SceneTreePanel(wxWindow* parent);
  ~SceneTreePanel() override;
  // A copy would share the panel's native window and the child windows wx deletes with it.
  VANTOR_NO_COPY_NO_MOVE(SceneTreePanel);

  void SetGraphicsWindow(GraphicsWindowWX* view) { m_view = view; }
  GraphicsWindowWX* GetGraphicsWindow() const { return m_view; }
  // Keeps the node (releasing the previous root) and rebuilds the tree.
  void SetSceneRoot(osg::Node* root);
  osg::Node* GetSceneRoot() const { return m_sceneRoot.get(); }
  // Rebuilds the whole tree from the scene root, selects and expands the root item and sorts.
  void RebuildTree();
  // Selects the first item (siblings before children) whose node is `node`; nothing when none.
  void SelectNode(osg::Node* node);
  // Appends the attribute items of a state set under an item.
  void AddStateSetItems(osg::StateSet* stateSet, const wxTreeItemId& item);
  // The record of the selected item, or null when nothing is selected.
  NodeData* GetSelectedNodeData() const;
  // The node of the selected item, or null when nothing is selected or the item has no node.
  osg::Node* GetSelectedNode() const;
  // Maps the scene model's objects (moveable first, then static) to the first node below
  // `loaded` (pre-order) that bears the object's node name.
  void MapSceneObjects(osg::Node* loaded);
  // Forgets every mapping between scene objects and nodes.
  void ClearNodeMap() { m_nodeMap->Clear(); }
  NodeDataMap* GetNodeMap() const { return m_nodeMap.get(); }
  // What Copy and Cut keep for Paste; the Paste button is on while it holds something.
  TreeClipboard& GetClipboard() { return m_clipboard; }
  wxTreeCtrl* GetTree() const { return m_tree; }
  wxTreeItemId GetCurrentItem() const { return m_currentItem; }
  int GetLightCount() const { return m_lightCount; }
  wxBitmapButton* GetButton(int id) const;

  // Highlights the item's node, enables the buttons and shows the property panel of the item.
  void ShowItemProperties(NodeData* data, const wxTreeItemId& item);
  void OnSelChanged(wxTreeEvent& event);
  // Runs the material wizard on the selected item; after a run that attached a state set (also a
  // cancelled one) rebuilds the tree and selects the item's node again.
  void OnMaterialWizard(wxCommandEvent& event);
  void OnItemExpanding(wxTreeEvent& event);

 private:
  void CreateControls();
  wxTreeItemId appendItem(const wxTreeItemId& parent, const wxString& text, int image,
                          NodeData* data, bool selectedImage = true);
  // A node item under `parent` with the node-item text and a record holding the node.
  wxTreeItemId appendNodeItem(const wxTreeItemId& parent, osg::Node* node, int image,
                              bool asObject);
  void AddGroupChildren(osg::Group* group, const wxTreeItemId& parent);
  void AddTransformChildren(osg::Group* transform, const wxTreeItemId& parent);
  void AddStateSetBranch(const wxTreeItemId& parent, osg::StateSet* stateSet);
  void AddGeodeItems(const wxTreeItemId& item, osg::Geode* geode);
  void AddGeometryItems(const wxTreeItemId& item, osg::Drawable* drawable);
  void AddLightItems(const wxTreeItemId& item, osg::LightSource* light);
  void RefillItem(const wxTreeItemId& item);
  void SortItems(const wxTreeItemId& item);
  int GetNodeIcon(osg::Node* node) const;
  void ShowStateAttribute(osg::StateAttribute* attribute, osg::StateSet* owner);
  void showNodeProperties(NodeData* data, const wxTreeItemId& item);
  void enableButtons(const NodeData& data);

  GraphicsWindowWX* m_view = nullptr;
  // The right-click menu and the handlers of the nine buttons are not kept here: SceneTreeCommands
  // owns the menu and binds itself to this panel's buttons and tree, so that the panel only
  // mirrors the scene graph and neither class outgrows its files.
  TreeClipboard m_clipboard;
  int m_lightCount = 0;
  osg::ref_ptr<osg::Node> m_sceneRoot;
  std::unique_ptr<NodeDataMap> m_nodeMap;
  wxTreeItemId m_currentItem;
  wxTreeCtrl* m_tree = nullptr;
  wxBitmapButton* m_saveButton = nullptr;
  wxBitmapButton* m_copyButton = nullptr;
  wxBitmapButton* m_pasteButton = nullptr;
  wxBitmapButton* m_deleteButton = nullptr;
  wxBitmapButton* m_staticButton = nullptr;
  wxBitmapButton* m_cutButton = nullptr;
  wxBitmapButton* m_moveableButton = nullptr;
  wxBitmapButton* m_removeButton = nullptr;

  wxDECLARE_EVENT_TABLE();
};
