/*
 * Makes a dof chain between a given start object and an end object picked in a tree, or shows the
 * name of an existing chain. For a new chain the opener sets m_startObject and then calls
 * FillObjectTree; picking an object stores it as the end and proposes a name, and OnOK passes
 * start, end and name to the model. For an existing chain the opener calls SetChain and leaves
 * m_startObject null, which makes the selection handler do nothing and OK just close the dialog.
 */
#include "ModelEditing/DofChainDialog.h"

#include <wx/button.h>
#include <wx/gbsizer.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/treectrl.h>

#include "ModelEditing/EditingDialogs.h"
#include "ModelEditing/ModelEdits.h"
#include "ModelEditing/TreeIcons.h"
#include "Scene/MoveableObject.h"
#include "Scene/ObjectDofChain.h"
#include "Scene/SceneModel.h"
#include "Scene/StaticObject.h"
#include "Shell/NodeData.h"

namespace {

constexpr int kObjectTreeId = 10001;

// The object an item of the object tree shows: its moveable object, else its static object.
StaticObject* itemObject(wxTreeCtrl* tree, const wxTreeItemId& item) {
  // The cast holds because the records attached to this tree are NodeData. The root and the two
  // folders carry none and give null.
  const auto* data = item.IsOk() ? static_cast<const NodeData*>(tree->GetItemData(item)) : nullptr;
  if (!data) return nullptr;
  if (data->m_moveableObject) return data->m_moveableObject;
  return data->m_staticObject;
}

}  // namespace

// clang-format off
wxBEGIN_EVENT_TABLE(DofChainDialog, wxDialog)
  EVT_TREE_SEL_CHANGED(kObjectTreeId, DofChainDialog::OnEndObjectSelChanged)
wxEND_EVENT_TABLE()
    // clang-format on

    DofChainDialog::DofChainDialog(wxWindow* parent, const wxString& title, const wxSize& size)
    : wxDialog(parent, wxID_ANY, title, wxDefaultPosition, size,
               wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX) {
  auto* top = new wxBoxSizer(wxVERTICAL);
  auto* grid = new wxGridBagSizer;
  grid->SetFlexibleDirection(wxBOTH);
  grid->Add(new wxStaticText(this, wxID_STATIC, "Name:"), wxGBPosition(0, 0), wxDefaultSpan,
            wxALIGN_CENTER_VERTICAL | wxALL, 5);
  m_name = new wxTextCtrl(this, wxID_ANY, wxEmptyString);
  grid->Add(m_name, wxGBPosition(0, 1), wxGBSpan(1, 4), wxEXPAND | wxALL, 5);
  grid->Add(new wxStaticText(this, wxID_STATIC, "End object:"), wxGBPosition(1, 0), wxGBSpan(1, 4),
            wxALL, 5);
  m_tree = new wxTreeCtrl(this, kObjectTreeId, wxDefaultPosition, wxSize(200, 150),
                          wxTR_HAS_BUTTONS | wxTR_LINES_AT_ROOT | wxTR_SINGLE);
  m_tree->SetMinSize(wxSize(200, 150));
  m_tree->SetMaxSize(wxSize(200, 150));
  // The tree takes ownership of the list. The items below refer to its images by position: 1 for
  // the root and folders, 2 for moveable and 3 for static objects.
  m_tree->AssignImageList(modeledits::LoadTreeIcons(
      {"icons/blank.png", "icons/group.png", "icons/moveableobj.png", "icons/staticobj.png"}));
  grid->Add(m_tree, wxGBPosition(2, 0), wxGBSpan(1, 4), wxALL, 5);
  auto* buttons = new wxStdDialogButtonSizer;
  m_okButton = new wxButton(this, wxID_OK);
  buttons->AddButton(m_okButton);
  buttons->AddButton(new wxButton(this, wxID_CANCEL));
  buttons->Realize();
  grid->Add(buttons, wxGBPosition(3, 0), wxGBSpan(1, 5), wxALIGN_CENTER | wxALL, 5);
  top->Add(grid, 1, wxEXPAND);
  SetSizer(top);
  Centre();
  // Fits the window to its contents, which overrides the size given to the constructor.
  top->Fit(this);
  m_okButton->Bind(wxEVT_BUTTON, &DofChainDialog::OnOK, this);
}

DofChainDialog::~DofChainDialog() { m_okButton->Unbind(wxEVT_BUTTON, &DofChainDialog::OnOK, this); }

void DofChainDialog::FillObjectTree() {
  // The items and their records go: what they showed is chosen again.
  m_end = nullptr;
  m_noEnd = true;
  m_tree->DeleteAllItems();
  const wxTreeItemId root = m_tree->AddRoot("Simulation Objects", 1);
  // Without a start object the tree has its root only, so m_startObject must be set before this
  // call.
  if (m_startObject) {
    const wxTreeItemId moveables = m_tree->AppendItem(root, "Moveable", 1);
    const std::string& start = m_startObject->GetName();
    for (unsigned i = 0;; ++i) {
      SceneModel* scene = modeledits::CurrentSceneModel();
      if (!scene || i >= scene->GetNumMoveableObjects()) break;
      MoveableObject* object = scene->GetMoveableObject(i);
      // Keeps the start object from being offered as its own end. The test goes by name, not by
      // pointer.
      if (object->GetName() == start) continue;
      auto* data = new NodeData;
      data->m_moveableObject = object;
      m_tree->AppendItem(moveables, modeledits::FromModelName(object->GetName()), 2, 2, data);
    }
    const wxTreeItemId statics = m_tree->AppendItem(root, "Static", 1);
    for (unsigned j = 0;; ++j) {
      SceneModel* scene = modeledits::CurrentSceneModel();
      if (!scene || j >= scene->GetNumStaticObjects()) break;
      auto* data = new NodeData;
      data->m_staticObject = scene->GetStaticObject(j);
      m_tree->AppendItem(statics, modeledits::FromModelName(data->m_staticObject->GetName()), 3, 3,
                         data);
    }
  }
  // The root has no record, so selecting it leaves the dialog without an end object until the user
  // picks one.
  m_tree->SelectItem(root);
  m_tree->Expand(root);
}

void DofChainDialog::SetChain(ObjectDofChain* chain) {
  m_chain = chain;
  if (!chain) return;
  m_name->ChangeValue(modeledits::FromModelName(chain->GetName()));
  // OK leaves an existing chain as it is; its name cannot be typed over to no effect.
  m_name->SetEditable(false);
}

void DofChainDialog::OnEndObjectSelChanged(wxTreeEvent& event) {
  if (!m_startObject) return;
  StaticObject* object = itemObject(m_tree, event.GetItem());
  if (!object) {
    // Only the flag changes: after a click on a folder GetEndObject gives null, while the name
    // field keeps the last proposal.
    m_noEnd = true;
    return;
  }
  m_end = object;
  m_noEnd = false;
  // Start "Arm" and end "Box" propose "Arm_Box". This replaces whatever the field held, so a name
  // of the user's own has to be typed after the end object is picked.
  m_name->ChangeValue(
      modeledits::FromModelName(m_startObject->GetName() + "_" + object->GetName()));
}

void DofChainDialog::OnOK(wxCommandEvent&) {
  if (m_startObject) {
    // GetEndObject is used rather than m_end, which may still hold an object that is no longer
    // selected.
    const wxString refusal = modeledits::AddDofChain(m_startObject, GetEndObject(),
                                                     modeledits::ToModelName(m_name->GetValue()));
    // Returning without closing keeps the chosen end and the typed name for another try.
    if (!refusal.empty()) {
      modeledits::ShowError(this, refusal);
      return;
    }
  }
  m_chain = nullptr;
  modeledits::FinishDialog(this, wxID_OK);
}
