#pragma once
// The editing buttons of the scene tree panel: Add (through the add item dialog), Save, Copy,
// Paste, Delete and Cut, making a transform a static or moveable object and back, and the
// right-click menu with the optimiser and the mesh reduction of the selected node. Binds itself to
// the panel's buttons and tree when built and unbinds when destroyed; the panel is not owned and
// must outlive it. Owns the menu; the clipboard is the panel's.
//
// Deleting a node deletes the scene objects of its whole subgraph with their mappings; deleting
// the item below the scene root empties the view and the tree shows the new, empty scene root.
//
// Messages (caption "Message"): "Can't delete item that has no parent" (Delete, Cut), "Can't
// delete item that has no geode" (Cut), "Unable to save file." (Save of a node or state set) and
// "Mesh Reduction successful" (no caption) after a mesh reduction.
#include "CopyPolicy.h"

#include <memory>
#include <vector>

#include <wx/event.h>
#include <wx/treebase.h>

#include "Shell/TreeClipboard.h"

class KestrumNode;
class NodeData;
class SceneTreeMenu;
class SceneTreePanel;
class wxTreeEvent;

class SceneTreeCommands {
 public:
  explicit SceneTreeCommands(SceneTreePanel* panel);
  ~SceneTreeCommands();
  // A copy would delete the menu twice and share the panel back-pointer.
  VANTOR_NO_COPY_NO_MOVE(SceneTreeCommands);

  const TreeClipboard& GetClipboard() const { return m_clipboard; }
  SceneTreeMenu* GetMenu() const { return m_menu.get(); }

  void OnAddItem(wxCommandEvent& event);
  // Writes the selected node or state set to a chosen file, or a 2-D texture's image.
  void OnSaveNode(wxCommandEvent& event);
  void OnCopyItem(wxCommandEvent& event);
  void OnPasteItem(wxCommandEvent& event);
  void OnDeleteItem(wxCommandEvent& event);
  void OnCutItem(wxCommandEvent& event);
  void OnItemRightClick(wxTreeEvent& event);
  // Turn the selected transform into a static or moveable object of the scene model (replacing
  // the one it was), or back into a plain node.
  void OnMakeStaticObject(wxCommandEvent& event);
  void OnMakeMoveableObject(wxCommandEvent& event);
  void OnRemoveSimObject(wxCommandEvent& event);
  // Run the optimiser dialog, or the mesh reduction dialog and then the simplifier, on the
  // selected item's node and everything below it; nothing without a node. The tree is rebuilt
  // after an optimisation.
  void OnOptimize(wxCommandEvent& event);
  void OnMeshReduction(wxCommandEvent& event);

 private:
  NodeData* selectedData() const;
  NodeData* dataOf(const wxTreeItemId& item) const;
  // Deletes the item with its sub-items and selects its parent.
  void dropItem(const wxTreeItemId& item, const wxTreeItemId& parent);
  // The previous sibling, else the next sibling, else the parent.
  wxTreeItemId neighbourItem(const wxTreeItemId& item) const;
  void reattachDragger(osg::Node* parent);
  // Deletes the scene objects from the scene model, with their mappings.
  void deleteObjects(const std::vector<KestrumNode*>& objects);
  // The scene object the node is, deleted.
  void deleteObjectOf(osg::Node* node);
  void noParent();
  void makeObject(bool moveable);

  SceneTreePanel* m_panel;
  TreeClipboard& m_clipboard;  // the panel's
  std::unique_ptr<SceneTreeMenu> m_menu;
};
