#pragma once
// The "DoF Chains" panel of the property window: the selected moveable object's dof chains, each
// with its dofs and its pooled configurations, as the tree "Object DoF Chains", with buttons that
// add, edit and remove them through the dof chain, dof and configuration dialogs and the core's
// deferred deletion, and a "Visible" box that shows the object's chains in the 3-D view. It holds
// the object it is handed without owning it. The item it keeps selected is remembered by the
// model object (or the folder of a chain) it shows, so the selection survives each rebuild of
// the tree, which deletes every item and its record; gone, the root is kept. The last dialog of
// each kind is kept as a child window until the next one of its kind replaces it. Raises no
// numbered message: the button rules keep the scene model's refusals out of reach.
#include <wx/panel.h>
#include <wx/treebase.h>

#include "CopyPolicy.h"

class ConfigDialog;
class DofChainDialog;
class DofDialog;
class KestrumNode;
class MoveableObject;
class NodeData;
class ObjectDofChain;
class wxButton;
class wxCheckBox;
class wxTreeCtrl;
class wxTreeEvent;

class DofChainPanel : public wxPanel {
 public:
  DofChainPanel(wxWindow* parent, const wxString& caption = wxEmptyString,
                const wxSize& size = wxDefaultSize);
  // A copy would share the panel's native window and the child windows wx deletes with it.
  VANTOR_NO_COPY_NO_MOVE(DofChainPanel);

  // Takes the object (shown in the 3-D view when "Visible" is ticked); false for none. The
  // caller rebuilds the tree.
  bool SetObject(MoveableObject* object);
  MoveableObject* GetObject() const { return m_object; }
  // Rebuilds the tree from the object and selects the kept item, else the root.
  void UpdateTree();
  // Shows, enables and labels the buttons for the item with the record (null for the root and
  // the folders).
  void UpdateButtons(NodeData* payload, const wxTreeItemId& item);

  wxTreeCtrl* GetTree() const { return m_tree; }
  wxCheckBox* GetVisibleBox() const { return m_visible; }
  wxButton* GetAddButton() const { return m_add; }
  wxButton* GetRemoveButton() const { return m_remove; }
  wxButton* GetEditButton() const { return m_edit; }
  // The chain, dof or configuration an item shows; null for the root and the folders.
  KestrumNode* ItemNode(const wxTreeItemId& item) const;
  // The last dialog of each kind the panel opened, null before the first.
  DofChainDialog* GetChainDialog() const { return m_chainDialog; }
  DofDialog* GetDofDialog() const { return m_dofDialog; }
  ConfigDialog* GetConfigDialog() const { return m_configDialog; }

  void OnTreeSelChanged(wxTreeEvent& event);
  void OnAdd(wxCommandEvent& event);
  void OnRemove(wxCommandEvent& event);
  void OnEdit(wxCommandEvent& event);
  void OnVisibleChecked(wxCommandEvent& event);

 private:
  void createControls();
  NodeData* itemData(const wxTreeItemId& item) const;
  // The chain a folder item belongs to, or the chain a dof or configuration sits in.
  ObjectDofChain* itemChain(const wxTreeItemId& item) const;
  // Remembers the item by what it shows.
  void keep(const wxTreeItemId& item);
  // The item of the kept object or folder in the current tree, else the root.
  wxTreeItemId findKept() const;
  int addChain();
  int addDof(const wxTreeItemId& item);
  int addConfiguration(const wxTreeItemId& item);
  DofChainDialog* newChainDialog();
  DofDialog* newDofDialog();
  ConfigDialog* newConfigDialog(ObjectDofChain* chain);

  MoveableObject* m_object = nullptr;
  wxCheckBox* m_visible = nullptr;
  wxTreeCtrl* m_tree = nullptr;
  wxButton* m_add = nullptr;
  wxButton* m_remove = nullptr;
  wxButton* m_edit = nullptr;
  // The kept item: a chain, dof or configuration; or a folder ("DoFs", "Configurations") of a
  // chain; or the root when all are empty.
  KestrumNode* m_keptNode = nullptr;
  ObjectDofChain* m_keptFolderChain = nullptr;
  wxString m_keptFolder;
  bool m_rebuilding = false;
  DofChainDialog* m_chainDialog = nullptr;
  DofDialog* m_dofDialog = nullptr;
  ConfigDialog* m_configDialog = nullptr;

  wxDECLARE_EVENT_TABLE();
};
