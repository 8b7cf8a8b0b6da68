#pragma once
// The "POI Sets" panel of the property window: the selected static or moveable object's sets of
// points of interest and their points as a tree, with buttons that add, edit and remove them
// through the POI set and POI dialogs and the core's deferred deletion. Each set and point item
// carries a NodeData record with its one slot set; the root carries none. The panel holds the
// object it is handed without owning it, and keeps a copy of the selected item's record, so the
// selection is found again by the set or point it shows after each rebuild of the tree. The last
// dialog of each kind is kept as a child window until the next one of its kind replaces it. Raises
// no numbered message.
#include "CopyPolicy.h"
#include "Shell/NodeData.h"

#include <wx/panel.h>

class ObjectPoi;
class ObjectPoiSet;
class PoiDialog;
class PoiSetDialog;
class StaticObject;
class wxButton;
class wxTreeCtrl;
class wxTreeEvent;
class wxTreeItemId;

class PoiSetPanel : public wxPanel {
 public:
  PoiSetPanel(wxWindow* parent, const wxString& caption = wxEmptyString,
              const wxSize& size = wxDefaultSize);
  // A copy would share the panel's native window and the child windows wx deletes with it.
  VANTOR_NO_COPY_NO_MOVE(PoiSetPanel);

  // Takes the object (static or moveable) and rebuilds the tree; false for none.
  bool SetObject(StaticObject* object);
  StaticObject* GetObject() const { return m_object; }
  // Rebuilds the "Object POI Sets" tree and selects the kept set or point (else the root).
  void UpdateTree();
  // Sets the buttons for the payload of a set or a point, or for the root (null).
  void UpdateButtons(const NodeData* payload);

  wxTreeCtrl* GetTree() const { return m_tree; }
  wxButton* GetAddButton() const { return m_add; }
  wxButton* GetRemoveButton() const { return m_remove; }
  wxButton* GetEditButton() const { return m_edit; }
  // The record of an item (null for the root), and the set or point it shows.
  const NodeData* ItemData(const wxTreeItemId& item) const;
  ObjectPoiSet* ItemSet(const wxTreeItemId& item) const;
  ObjectPoi* ItemPoi(const wxTreeItemId& item) const;

  void OnTreeSelChanged(wxTreeEvent& event);
  void OnAdd(wxCommandEvent& event);
  void OnRemove(wxCommandEvent& event);
  void OnEdit(wxCommandEvent& event);

 private:
  void createControls();
  PoiSetDialog* newSetDialog();
  PoiDialog* newPoiDialog();
  // The item of the kept set or point in the current tree, else the root.
  wxTreeItemId findKept() const;
  // Keeps a copy of the item's record (none for the root).
  void keep(const wxTreeItemId& item);

  StaticObject* m_object = nullptr;
  wxTreeCtrl* m_tree = nullptr;
  wxButton* m_add = nullptr;
  wxButton* m_remove = nullptr;
  wxButton* m_edit = nullptr;
  // A copy of the kept item's record: the tree deletes the record itself with each rebuild.
  NodeData m_kept;
  PoiSetDialog* m_setDialog = nullptr;
  PoiDialog* m_poiDialog = nullptr;

  wxDECLARE_EVENT_TABLE();
};
