/*
 * Shows an object's POI sets and points in a tree and opens the dialogs that change them. The
 * handlers or their dialogs change the model, then UpdateTree rebuilds the whole tree from it; no
 * item is patched in place. m_kept carries the selection across: a selection change fills it,
 * OnAdd reads it, OnRemove redirects it, and findKept looks it up after a rebuild. Without an
 * object from SetObject the tree holds just its root.
 */
#include "ModelEditing/PoiSetPanel.h"

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/treectrl.h>

#include "Foundation/KestrumNode.h"
#include "ModelEditing/EditingDialogs.h"
#include "ModelEditing/PoiDialog.h"
#include "ModelEditing/PoiSetDialog.h"
#include "ModelEditing/TreeIcons.h"
#include "Scene/ObjectPoi.h"
#include "Scene/ObjectPoiSet.h"
#include "Scene/StaticObject.h"
#include "Shell/AskUser.h"
#include "Shell/TreeReselect.h"

namespace {
enum {
  ID_POISET_TREE = 10001,
  ID_POISET_ADD = 10002,
  ID_POISET_REMOVE = 10003,
  ID_POISET_EDIT = 10004,
};

// A new record for a set or a point item; the tree owns it and deletes it with its item.
NodeData* PoiRecord(ObjectPoiSet* set, ObjectPoi* poi) {
  // Callers fill just one of the two slots; UpdateButtons, OnRemove and OnEdit tell a point from a
  // set by which one is non-null.
  auto* data = new NodeData;
  data->m_poiSet = set;
  data->m_poi = poi;
  return data;
}
}  // namespace

// clang-format off
wxBEGIN_EVENT_TABLE(PoiSetPanel, wxPanel)
  EVT_TREE_SEL_CHANGED(ID_POISET_TREE, PoiSetPanel::OnTreeSelChanged)
  EVT_BUTTON(ID_POISET_ADD, PoiSetPanel::OnAdd)
  EVT_BUTTON(ID_POISET_REMOVE, PoiSetPanel::OnRemove)
  EVT_BUTTON(ID_POISET_EDIT, PoiSetPanel::OnEdit)
wxEND_EVENT_TABLE()
    // clang-format on

    PoiSetPanel::PoiSetPanel(wxWindow* parent, const wxString& caption, const wxSize& size)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, size, wxTAB_TRAVERSAL, "panel") {
  SetLabel(caption);
  SetMinSize(wxSize(270, 220));
  createControls();
  GetSizer()->Fit(this);
  GetSizer()->SetSizeHints(this);
  Centre();
}

void PoiSetPanel::createControls() {
  auto* top = new wxBoxSizer(wxVERTICAL);
  SetSizer(top);
  auto* box = new wxStaticBoxSizer(wxVERTICAL, this, "POI Sets");
  top->Add(box, 1, wxEXPAND | wxALL, 5);
  m_tree = new wxTreeCtrl(this, ID_POISET_TREE, wxDefaultPosition, wxSize(-1, 100),
                          wxTR_HAS_BUTTONS | wxTR_LINES_AT_ROOT | wxTR_SINGLE);
  m_tree->SetMinSize(wxSize(-1, 100));
  // Order matters: UpdateTree refers to these by position, 1 for the root, 2 for a point and 3 for
  // a set.
  m_tree->AssignImageList(modeledits::LoadTreeIcons(
      {"icons/blank.png", "icons/group.png", "icons/poi.png", "icons/poiset.png"}));
  box->Add(m_tree, 1, wxEXPAND | wxALL, 5);
  auto* row = new wxBoxSizer(wxHORIZONTAL);
  box->Add(row, 0, wxALIGN_CENTER_HORIZONTAL);
  m_add = new wxButton(this, ID_POISET_ADD, "Add POI Set");
  m_add->SetToolTip("Add a new POI Set");
  m_remove = new wxButton(this, ID_POISET_REMOVE, "Remove");
  m_remove->SetToolTip("Remove POI Set");
  m_edit = new wxButton(this, ID_POISET_EDIT, "Edit...");
  m_edit->SetToolTip("Edit POI Set");
  for (wxButton* button : {m_add, m_remove, m_edit}) row->Add(button, 0, wxALL, 5);
  // Runs last because it fills m_tree and, through UpdateButtons, touches the buttons.
  UpdateTree();
}

bool PoiSetPanel::SetObject(StaticObject* object) {
  if (!object) return false;
  // Another object drops the kept record, so its pointers are not looked up in the new tree;
  // handing in the same object again keeps the selection.
  if (object != m_object) m_kept = NodeData();
  m_object = object;
  UpdateTree();
  return true;
}

const NodeData* PoiSetPanel::ItemData(const wxTreeItemId& item) const {
  // The cast relies on each record in this tree coming from PoiRecord. The root was added without
  // data, so it gives null, as an invalid item does.
  return item.IsOk() ? static_cast<const NodeData*>(m_tree->GetItemData(item)) : nullptr;
}

ObjectPoiSet* PoiSetPanel::ItemSet(const wxTreeItemId& item) const {
  const NodeData* data = ItemData(item);
  return data ? data->m_poiSet : nullptr;
}

ObjectPoi* PoiSetPanel::ItemPoi(const wxTreeItemId& item) const {
  const NodeData* data = ItemData(item);
  return data ? data->m_poi : nullptr;
}

void PoiSetPanel::UpdateTree() {
  m_tree->DeleteAllItems();
  const wxTreeItemId root = m_tree->AddRoot("Object POI Sets", 1);
  if (m_object) {
    for (unsigned i = 0; i < m_object->GetNumPoiSets(); ++i) {
      ObjectPoiSet* set = m_object->GetPoiSet(i);
      const wxTreeItemId setItem = m_tree->AppendItem(root, wxString::FromUTF8(set->GetName()), 3,
                                                      3, PoiRecord(set, nullptr));
      for (unsigned j = 0; j < set->GetNumPois(); ++j) {
        ObjectPoi* poi = set->GetPoi(j);
        m_tree->AppendItem(setItem, wxString::FromUTF8(poi->GetName()), 2, 2,
                           PoiRecord(nullptr, poi));
      }
    }
  }
  // The kept set or point is found again by what it shows; gone, the root is kept.
  const wxTreeItemId kept = findKept();
  // Stores what was really found: if the kept set or point is gone, m_kept becomes empty instead
  // of holding a pointer to a removed object.
  keep(kept);
  m_tree->SelectItem(kept);
  m_tree->Expand(kept);
  // Sets the buttons directly, so their state does not depend on SelectItem raising a selection
  // event.
  UpdateButtons(ItemData(kept));
}

wxTreeItemId PoiSetPanel::findKept() const {
  const wxTreeItemId root = m_tree->GetRootItem();
  const wxTreeItemId found = FindTreeItemByObject(m_tree, root, ModelObjectOf(&m_kept));
  return found.IsOk() ? found : root;
}

void PoiSetPanel::keep(const wxTreeItemId& item) {
  const NodeData* data = ItemData(item);
  m_kept = data ? *data : NodeData();
}

void PoiSetPanel::UpdateButtons(const NodeData* payload) {
  // A point takes no children in this tree, so Add is disabled and keeps whatever label it last
  // had.
  if (payload && payload->m_poi) {
    m_add->Disable();
    m_remove->Enable();
    m_remove->SetToolTip("Remove POI");
    m_edit->Enable();
    m_edit->SetToolTip("Edit POI");
  } else if (payload && payload->m_poiSet) {
    m_add->Enable();
    m_add->SetLabel("Add POI");
    m_add->SetToolTip("Add a new POI");
    m_remove->Enable();
    m_remove->SetToolTip("Remove POI Set");
    m_edit->Enable();
    m_edit->SetToolTip("Edit POI Set");
  } else {
    m_add->Enable();
    m_add->SetLabel("Add POI Set");
    m_add->SetToolTip("Add a new POI Set");
    m_remove->Disable();
    m_edit->Disable();
  }
}

void PoiSetPanel::OnTreeSelChanged(wxTreeEvent& event) {
  const wxTreeItemId item = event.GetItem();
  if (!item.IsOk()) return;
  keep(item);
  UpdateButtons(ItemData(item));
}

PoiSetDialog* PoiSetPanel::newSetDialog() {
  // A fresh dialog for each opening lets the constructor suggest a name from the current set
  // count. The old one goes through Destroy, not delete, because wx may still have events queued
  // for it.
  if (m_setDialog) m_setDialog->Destroy();
  m_setDialog = new PoiSetDialog(this, "POI Set Properties", wxSize(248, 92));
  return m_setDialog;
}

PoiDialog* PoiSetPanel::newPoiDialog() {
  if (m_poiDialog) m_poiDialog->Destroy();
  m_poiDialog = new PoiDialog(this, "POI Properties", wxSize(255, 180));
  return m_poiDialog;
}

void PoiSetPanel::OnAdd(wxCommandEvent&) {
  if (!m_object) return;
  const wxTreeItemId selected = m_tree->GetSelection();
  int result = wxID_CANCEL;
  // The root adds a set; a selected set adds a point to it, and with two points in it the
  // suggested name is "effector3". Any other selection leaves the result at wxID_CANCEL, so the
  // tree is not rebuilt.
  if (selected.IsOk() && selected == m_tree->GetRootItem()) {
    result = newSetDialog()->ShowModal();
  } else if (ObjectPoiSet* set = m_kept.m_poiSet) {
    PoiDialog* dialog = newPoiDialog();
    dialog->GetNameField()->SetValue(
        wxString::Format("effector%i", static_cast<int>(set->GetNumPois()) + 1));
    dialog->SetPoiSet(set);
    result = dialog->ShowModal();
  }
  if (result == wxID_OK) UpdateTree();
}

void PoiSetPanel::OnRemove(wxCommandEvent&) {
  const wxTreeItemId selected = m_tree->GetSelection();
  ObjectPoiSet* set = ItemSet(selected);
  ObjectPoi* poi = ItemPoi(selected);
  if (!set && !poi) return;
  if (m_object) {
    const wxString what = set ? "POI Set" : "POI";
    const int answer =
        TheAskUser().Message(this, "Are you sure you want to remove this " + what + "?",
                             "Confirm Removal", wxYES_NO | wxICON_QUESTION);
    // The cast gives both branches of the conditional a common type, the base KestrumNode, since
    // set and point are separate classes.
    if (answer == wxID_YES) (set ? static_cast<KestrumNode*>(set) : poi)->SetToBeDeleted(false);
    KestrumNode::CleanUp();
  }
  // The previous sibling is kept, else the parent; both are found again by what they show.
  wxTreeItemId next = m_tree->GetPrevSibling(selected);
  if (!next.IsOk()) next = m_tree->GetItemParent(selected);
  // Must come before UpdateTree, which deletes the item records. When the first set is removed,
  // next is the root and the kept record becomes empty.
  keep(next);
  UpdateTree();
}

void PoiSetPanel::OnEdit(wxCommandEvent&) {
  if (!m_object) return;
  const wxTreeItemId selected = m_tree->GetSelection();
  int result = wxID_CANCEL;
  if (ObjectPoiSet* set = ItemSet(selected)) {
    PoiSetDialog* dialog = newSetDialog();
    dialog->SetPoiSet(set);
    result = dialog->ShowModal();
  } else if (ObjectPoi* poi = ItemPoi(selected)) {
    PoiDialog* dialog = newPoiDialog();
    const double* position = poi->GetPosRelPtr();
    // Fields 0 to 2 take the position and field 3 the radius; a point without that attribute
    // leaves field 3 as the dialog made it.
    for (int i = 0; i < 3; ++i) modeledits::ShowValue(dialog->GetValueField(i), position[i], true);
    if (const double* radius = poi->GetAttribute(ObjectPoi::A_Radius))
      modeledits::ShowValue(dialog->GetValueField(3), *radius, true);
    // A point's record leaves its set slot null, so the owning set is taken from the node's
    // parent.
    KestrumNode* parent = poi->GetNodeParent();
    dialog->SetPoiSet(parent ? parent->AsObjectPoiSet() : nullptr);
    dialog->SetPoi(poi);
    result = dialog->ShowModal();
  }
  if (result == wxID_OK) UpdateTree();
}
