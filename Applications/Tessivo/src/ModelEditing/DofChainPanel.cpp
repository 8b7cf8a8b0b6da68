/*
 * Shows the dof chains of one moveable object as a tree and runs the dialogs and removals that
 * change them. A chain's item has two folders, one for its dofs and one for its configurations,
 * and the items' records point into the model. After a change UpdateTree rebuilds the whole tree.
 * Item ids do not survive that, so keep notes the selected item by its model object, or a folder
 * by its chain and text, and findKept looks it up in the new tree. SetObject does not rebuild the
 * tree, so UpdateTree has to be called after it.
 */
#include "ModelEditing/DofChainPanel.h"

#include <string>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/textctrl.h>
#include <wx/treectrl.h>

#include "Foundation/KestrumNode.h"
#include "ModelEditing/ConfigDialog.h"
#include "ModelEditing/DofChainDialog.h"
#include "ModelEditing/DofDialog.h"
#include "ModelEditing/EditingDialogs.h"
#include "ModelEditing/ModelEdits.h"
#include "ModelEditing/TreeIcons.h"
#include "Scene/MoveableObject.h"
#include "Scene/ObjectConfiguration.h"
#include "Scene/ObjectDof.h"
#include "Scene/ObjectDofChain.h"
#include "Scene/SceneModel.h"
#include "Shell/AskUser.h"
#include "Shell/NodeData.h"
#include "Shell/TreeReselect.h"

namespace {

enum {
  ID_DOFCHAIN_TREE = 10001,
  ID_DOFCHAIN_ADD = 10002,
  ID_DOFCHAIN_REMOVE = 10003,
  ID_DOFCHAIN_EDIT = 10004,
  ID_DOFCHAIN_VISIBLE = 10005,
};

// These texts also identify items: OnAdd compares them with the selected item's text to decide
// what to add, and findKept tells a chain's two folders apart by them. Labels and comparisons must
// therefore use the same constants.
const char* const kRootText = "Object DoF Chains";
const char* const kDofsText = "DoFs";
const char* const kConfigurationsText = "Configurations";

ObjectDofChain* asChain(KestrumNode* node) { return node ? node->AsObjectDofChain() : nullptr; }

// "Config_" and the number of pooled configurations. After a removal that name may be taken;
// the dialog then refuses it on OK, and the designer picks another.
wxString proposedConfigurationName(ObjectDofChain* chain) {
  // An empty pool gives "Config_0". With Config_0 and Config_1 in the pool, removing Config_0
  // leaves one, and the proposal is "Config_1", which is taken.
  return "Config_" + std::to_string(chain->GetNumPredefinedConfigurationsFromPool());
}

}  // namespace

// clang-format off
wxBEGIN_EVENT_TABLE(DofChainPanel, wxPanel)
  EVT_TREE_SEL_CHANGED(ID_DOFCHAIN_TREE, DofChainPanel::OnTreeSelChanged)
  EVT_BUTTON(ID_DOFCHAIN_ADD, DofChainPanel::OnAdd)
  EVT_BUTTON(ID_DOFCHAIN_REMOVE, DofChainPanel::OnRemove)
  EVT_BUTTON(ID_DOFCHAIN_EDIT, DofChainPanel::OnEdit)
  EVT_CHECKBOX(ID_DOFCHAIN_VISIBLE, DofChainPanel::OnVisibleChecked)
wxEND_EVENT_TABLE()
    // clang-format on

    DofChainPanel::DofChainPanel(wxWindow* parent, const wxString& caption, const wxSize& size)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, size, wxTAB_TRAVERSAL, "panel") {
  SetLabel(caption);
  createControls();
  GetSizer()->Fit(this);
  GetSizer()->SetSizeHints(this);
  Centre();
  // No object is set yet, so this makes the bare root and sets the buttons for it. It needs the
  // controls made above.
  UpdateTree();
}

void DofChainPanel::createControls() {
  auto* top = new wxBoxSizer(wxVERTICAL);
  SetSizer(top);
  auto* box = new wxStaticBoxSizer(wxVERTICAL, this, "DoF Chains");
  top->Add(box, 1, wxEXPAND | wxALL, 5);
  m_visible = new wxCheckBox(this, ID_DOFCHAIN_VISIBLE, "Visible");
  box->Add(m_visible, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);
  m_tree = new wxTreeCtrl(this, ID_DOFCHAIN_TREE, wxDefaultPosition, wxSize(-1, 100),
                          wxTR_HAS_BUTTONS | wxTR_LINES_AT_ROOT | wxTR_SINGLE);
  m_tree->SetMinSize(wxSize(-1, 100));
  // The items name these images by position: 1 for the root and folders, 2 for dofs and
  // configurations, 3 for chains.
  m_tree->AssignImageList(modeledits::LoadTreeIcons(
      {"icons/blank.png", "icons/group.png", "icons/poi.png", "icons/poiset.png"}));
  box->Add(m_tree, 1, wxEXPAND | wxALL, 5);
  auto* row = new wxBoxSizer(wxHORIZONTAL);
  box->Add(row, 0, wxALIGN_CENTER_HORIZONTAL);
  m_add = new wxButton(this, ID_DOFCHAIN_ADD, "Add Chain");
  m_add->SetToolTip("Add a new DoF Chain");
  m_remove = new wxButton(this, ID_DOFCHAIN_REMOVE, "Remove");
  m_remove->SetToolTip("Remove DoF Chain");
  m_edit = new wxButton(this, ID_DOFCHAIN_EDIT, "Edit...");
  m_edit->SetToolTip("Edit DoF Chain");
  for (wxButton* button : {m_add, m_remove, m_edit}) row->Add(button, 0, wxALL, 5);
}

bool DofChainPanel::SetObject(MoveableObject* object) {
  // Null is refused and the current object stays.
  if (!object) return false;
  // The kept item belongs to the old object's chains. Keeping an invalid item clears the note, so
  // the next rebuild selects the root.
  if (object != m_object) keep(wxTreeItemId());
  m_object = object;
  SceneModel* scene = modeledits::CurrentSceneModel();
  if (m_visible->IsChecked() && scene) {
    scene->ShowDofChainsOfObject(object);
    scene->Update();
  }
  return true;
}

NodeData* DofChainPanel::itemData(const wxTreeItemId& item) const {
  return ItemNodeData(m_tree, item);
}

// Null for the root and the folders, which have no record; OnAdd, OnRemove and OnEdit use this to
// tell them from items that stand for a model object.
KestrumNode* DofChainPanel::ItemNode(const wxTreeItemId& item) const {
  return ModelObjectOf(itemData(item));
}

// Finds the chain an item belongs to. A chain's item gives that chain, a dof or configuration
// gives its parent in the model, and a folder gives the chain of the item above it in the tree.
// The root gives null.
ObjectDofChain* DofChainPanel::itemChain(const wxTreeItemId& item) const {
  if (KestrumNode* node = ItemNode(item))
    return node->AsObjectDofChain() ? node->AsObjectDofChain() : asChain(node->GetNodeParent());
  if (!item.IsOk() || item == m_tree->GetRootItem()) return nullptr;
  return asChain(ItemNode(m_tree->GetItemParent(item)));
}

// Leaves one of two notes: the model object, or for a folder its chain and text. For the root or
// an invalid item both are empty. The item's record is read here, so the call has to come before
// the objects it points at are deleted.
void DofChainPanel::keep(const wxTreeItemId& item) {
  m_keptNode = ItemNode(item);
  m_keptFolderChain = nullptr;
  m_keptFolder.clear();
  if (m_keptNode || !item.IsOk() || item == m_tree->GetRootItem()) return;
  m_keptFolderChain = itemChain(item);
  m_keptFolder = m_tree->GetItemText(item);
}

wxTreeItemId DofChainPanel::findKept() const {
  const wxTreeItemId root = m_tree->GetRootItem();
  if (m_keptNode) {
    const wxTreeItemId found = FindTreeItemByObject(m_tree, root, m_keptNode);
    return found.IsOk() ? found : root;
  }
  // A folder: the one of its text below its chain's item.
  const wxTreeItemId chain = FindTreeItemByObject(m_tree, root, m_keptFolderChain);
  // The folder's chain is no longer in the tree, so the root takes its place.
  if (!chain.IsOk()) return root;
  wxTreeItemIdValue cookie;
  for (wxTreeItemId folder = m_tree->GetFirstChild(chain, cookie); folder.IsOk();
       folder = m_tree->GetNextChild(chain, cookie))
    if (m_tree->GetItemText(folder) == m_keptFolder) return folder;
  return root;
}

void DofChainPanel::UpdateTree() {
  // Deleting and selecting items can send selection events. OnTreeSelChanged ignores them while
  // this is set; otherwise it would overwrite the kept item before findKept has used it.
  m_rebuilding = true;
  m_tree->DeleteAllItems();
  const wxTreeItemId root = m_tree->AddRoot(kRootText, 1);
  // Testing m_object in the condition leaves a panel without an object with the root alone.
  for (unsigned i = 0; m_object && i < m_object->GetNumDofChains(); ++i) {
    ObjectDofChain* chain = m_object->GetDofChain(i);
    auto* chainData = new NodeData;
    chainData->m_dofChain = chain;
    const wxTreeItemId chainItem =
        m_tree->AppendItem(root, modeledits::FromModelName(chain->GetName()), 3, 3, chainData);
    const wxTreeItemId dofs = m_tree->AppendItem(chainItem, kDofsText, 1);
    for (unsigned j = 0; j < chain->GetNumDof(); ++j) {
      auto* data = new NodeData;
      data->m_dof = chain->GetDof(j);
      m_tree->AppendItem(dofs, "DoF_" + modeledits::FromModelName(data->m_dof->GetName()), 2, 2,
                         data);
    }
    const wxTreeItemId configurations = m_tree->AppendItem(chainItem, kConfigurationsText, 1);
    for (unsigned k = 0; k < chain->GetNumPredefinedConfigurationsFromPool(); ++k) {
      auto* data = new NodeData;
      data->m_configuration = chain->GetPredefinedConfigurationFromPool(k);
      m_tree->AppendItem(configurations, modeledits::FromModelName(data->m_configuration->GetId()),
                         2, 2, data);
    }
  }
  // The kept item is found again by what it shows; gone, the root is kept.
  const wxTreeItemId kept = findKept();
  // Notes the item actually found. If the old one is gone, the root is noted instead and the
  // pointer to the removed object is dropped.
  keep(kept);
  m_tree->SelectItem(kept);
  m_tree->EnsureVisible(kept);
  m_tree->Expand(kept);
  m_rebuilding = false;
  // Called directly because the selection event of SelectItem was ignored above. It comes after
  // the flag is cleared, when the tree is complete.
  UpdateButtons(itemData(kept), kept);
}

void DofChainPanel::UpdateButtons(NodeData* payload, const wxTreeItemId& item) {
  if (!item.IsOk()) return;
  // The root has no parent to ask for, so it gets an invalid item.
  const wxTreeItemId parent =
      item == m_tree->GetRootItem() ? wxTreeItemId() : m_tree->GetItemParent(item);
  // The parent's object matters for the folders: theirs is the chain. For a chain, a dof or a
  // configuration it is null, because the item above is the root or a folder.
  const modeledits::ChainButtons b =
      modeledits::DofChainButtons(ModelObjectOf(payload), m_tree->GetItemText(item),
                                  ItemNode(parent), modeledits::CurrentSceneModel());
  modeledits::ApplyChainButtons(b, m_add, m_remove, m_edit);
  Layout();
}

void DofChainPanel::OnTreeSelChanged(wxTreeEvent& event) {
  const wxTreeItemId item = event.GetItem();
  if (m_rebuilding || !item.IsOk()) return;
  keep(item);
  UpdateButtons(itemData(item), item);
}

// The dialog stays alive after it closes and is destroyed when the next one is made, so at most
// one is held; as a child window, the last goes with the panel. The two methods below work the
// same way.
DofChainDialog* DofChainPanel::newChainDialog() {
  if (m_chainDialog) m_chainDialog->Destroy();
  m_chainDialog = new DofChainDialog(this, "DoF Chain Properties", wxSize(260, 290));
  return m_chainDialog;
}

DofDialog* DofChainPanel::newDofDialog() {
  if (m_dofDialog) m_dofDialog->Destroy();
  m_dofDialog = new DofDialog(this, "DoF Properties", wxSize(340, 250));
  return m_dofDialog;
}

ConfigDialog* DofChainPanel::newConfigDialog(ObjectDofChain* chain) {
  if (m_configDialog) m_configDialog->Destroy();
  m_configDialog = new ConfigDialog(this, chain, "Configuration Properties");
  return m_configDialog;
}

// Needs m_object, which OnAdd has checked. The start object is set before the tree is filled,
// because FillObjectTree lists objects only if it has one. The name begins as "Arm_" for a start
// object "Arm", and picking an end object completes it.
int DofChainPanel::addChain() {
  DofChainDialog* dialog = newChainDialog();
  dialog->m_startObject = m_object;
  dialog->FillObjectTree();
  dialog->GetNameField()->ChangeValue(modeledits::FromModelName(m_object->GetName() + "_"));
  return dialog->ShowModal();
}

int DofChainPanel::addDof(const wxTreeItemId& item) {
  ObjectDofChain* chain = itemChain(item);
  // A chain holds at most three dofs when built here.
  if (!chain || chain->GetNumDof() >= 3) return wxID_CANCEL;
  // The question is asked only if there are configurations to lose; with an empty pool the dialog
  // opens at once.
  if (chain->GetNumPredefinedConfigurationsFromPool() > 0 &&
      TheAskUser().Message(this,
                           "If you add a new DoF to the chain\nAll configurations will be "
                           "deleted\n\nAre you sure you want to add it?",
                           "Confirm Addition", wxYES_NO | wxICON_QUESTION) != wxID_YES)
    return wxID_CANCEL;
  DofDialog* dialog = newDofDialog();
  dialog->SetChain(chain);
  // No dof is given because a new one is to be made. The index puts it behind the present ones:
  // with two dofs it is 2.
  dialog->m_dof = nullptr;
  dialog->m_insertIndex = chain->GetNumDof();
  return dialog->ShowModal();
}

// The notice has just an OK button, so another answer means it was closed, and that cancels the
// addition.
int DofChainPanel::addConfiguration(const wxTreeItemId& item) {
  const int answer = TheAskUser().Message(
      this,
      "Please make sure you have\nfinished adding/removing DoFs\n and that you won't need "
      "to\nchange any DoF type in the future\n\nChanging DoF Chain structure or \nDoF type will "
      "remove all configurations",
      "Confirm Addition", wxOK | wxICON_INFORMATION);
  ObjectDofChain* chain = itemChain(item);
  // A configuration holds a value per dof: a chain without one gets none.
  if (answer != wxID_OK || !chain || chain->GetNumDof() == 0) return wxID_CANCEL;
  ConfigDialog* dialog = newConfigDialog(chain);
  // The constructor builds rows from the chain but does not store it. Without this line OK would
  // close the dialog and add nothing.
  dialog->m_chain = chain;
  dialog->m_name->ChangeValue(proposedConfigurationName(chain));
  return dialog->ShowModal();
}

void DofChainPanel::OnAdd(wxCommandEvent&) {
  if (!m_object) return;
  const wxTreeItemId item = findKept();
  const wxString text = item.IsOk() ? m_tree->GetItemText(item) : wxString();
  KestrumNode* node = ItemNode(item);
  int result = wxID_CANCEL;
  // The root adds a chain, the dof folder or a dof adds a dof, and the configuration folder adds a
  // configuration; on a chain or a configuration nothing happens. Testing for a missing node first
  // keeps a chain that happens to be named "DoFs" from being taken for the folder.
  if (!node && text == kRootText)
    result = addChain();
  else if ((!node && text == kDofsText) || (node && node->AsObjectDof()))
    result = addDof(item);
  else if (!node && text == kConfigurationsText)
    result = addConfiguration(item);
  if (result == wxID_OK) UpdateTree();
}

void DofChainPanel::OnRemove(wxCommandEvent&) {
  const wxTreeItemId selected = m_tree->GetSelection();
  KestrumNode* node = ItemNode(selected);
  if (!node) return;
  // The previous sibling is kept, else the parent; both outlive the removal, and are taken
  // while their records still point at live objects.
  wxTreeItemId next = m_tree->GetPrevSibling(selected);
  // The first dof of a chain has no previous sibling, so its folder is kept; for the first chain
  // it is the root.
  if (!next.IsOk()) next = m_tree->GetItemParent(selected);
  keep(next);
  if (m_object) {
    const char* question =
        node->AsObjectDofChain() ? "Are you sure you want to remove this DoF Chain?"
        : node->AsObjectDof()
            ? "Are you sure you want to remove this DoF?\nRemoving a DoF will also remove\nall "
              "configurations"
            : "Are you sure you want to remove\n this Configuration?";
    if (TheAskUser().Message(this, question, "Confirm Removal", wxYES_NO | wxICON_QUESTION) ==
        wxID_YES)
      node->SetToBeDeleted(false);
    // Comes before UpdateTree, so that the rebuild reads the model after the removal.
    KestrumNode::CleanUp();
  }
  UpdateTree();
}

void DofChainPanel::OnEdit(wxCommandEvent&) {
  KestrumNode* node = ItemNode(m_tree->GetSelection());
  if (!node) return;
  int result = wxID_CANCEL;
  if (ObjectDofChain* chain = node->AsObjectDofChain()) {
    if (!m_object) return;
    DofChainDialog* dialog = newChainDialog();
    dialog->SetChain(chain);
    result = dialog->ShowModal();
  } else if (ObjectDof* dof = node->AsObjectDof()) {
    if (!m_object) return;
    DofDialog* dialog = newDofDialog();
    // The dialog gets the dof's chain first and then the dof itself; with addDof the dof is null
    // instead.
    dialog->SetChain(asChain(dof->GetNodeParent()));
    dialog->ShowDof(dof);
    result = dialog->ShowModal();
  } else if (ObjectConfiguration* configuration = node->AsObjectConfiguration()) {
    // The chain passed here shapes the rows. m_chain need not be set as in addConfiguration,
    // because LoadConfiguration takes it from the configuration's parent.
    ConfigDialog* dialog = newConfigDialog(asChain(configuration->GetNodeParent()));
    dialog->LoadConfiguration(configuration);
    result = dialog->ShowModal();
  }
  // A cancelled dialog leaves the tree and its expanded items as they are.
  if (result == wxID_OK) UpdateTree();
}

void DofChainPanel::OnVisibleChecked(wxCommandEvent&) {
  SceneModel* scene = modeledits::CurrentSceneModel();
  if (!scene) return;
  if (!m_visible->IsChecked()) {
    // Hides the chains of every object.
    scene->ShowDofChainsOfObject(nullptr);
  } else if (m_object) {
    // Without an object a ticked box shows nothing yet; SetObject checks the box again and shows
    // the chains when an object arrives.
    scene->ShowDofChainsOfObject(m_object);
    scene->Update();
  }
}
