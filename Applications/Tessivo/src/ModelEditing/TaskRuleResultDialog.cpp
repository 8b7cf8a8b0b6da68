/*
 * Drives the result editor from a layout per result type: changeType gives each data row a list
 * kind, shows or hides it and fills it. Picks are collected in m_chosen, in one slot per kind of
 * object, and picking a parent refills the lower rows that list its children. In edit mode
 * SetResult sorts the stored elements into the same slots and showStored selects them by name.
 * OnOK hands the slots and field texts to ApplyTaskResult. The viewer's camera view is kept at
 * construction and put back first by both OK and Cancel.
 */
#include "ModelEditing/TaskRuleResultDialog.h"

#include <algorithm>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/statline.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "Body/Bone.h"
#include "Body/DataPredefined.h"
#include "ModelEditing/EditingDialogs.h"
#include "ModelEditing/ModelEdits.h"
#include "Motion/IK/BoneIKChain.h"
#include "Motion/IK/BoneIKChainNode.h"
#include "Scene/MoveableObject.h"
#include "Scene/ObjectConfiguration.h"
#include "Scene/ObjectDofChain.h"
#include "Scene/ObjectPoi.h"
#include "Scene/ObjectPoiSet.h"
#include "Simulation/Tasks/TaskRule.h"
#include "Simulation/Tasks/TaskRuleResult.h"

using taskedits::List;
using R = TaskRuleResult;

namespace {

// The list whose entries are the children of the given list's chosen object.
List childListOf(List parent) {
  switch (parent) {
    case List::IKChains:
      return List::ChainNodes;
    case List::PoiSets:
    case List::MovingPoiSets:
      return List::Pois;
    case List::DofChains:
      return List::Configurations;
    default:
      return List::None;
  }
}

// Rows of these kinds have no list of their own in the simulation: they stay empty until the
// parent row has a chosen object.
bool isChildList(List list) {
  return list == List::ChainNodes || list == List::Pois || list == List::Configurations;
}

// The name a row shows for a node.
std::string nameOf(KestrumNode* node) {
  // An empty slot arrives here as null, because showStored asks for the name in every row, hidden
  // ones included.
  if (!node) return std::string();
  if (BoneIKChain* chain = node->AsBoneIKChain()) return chain->GetName();
  if (BoneIKChainNode* chainNode = node->AsBoneIKChainNode()) return chainNode->GetName();
  if (ObjectPoiSet* set = node->AsObjectPoiSet()) return set->GetName();
  if (ObjectPoi* poi = node->AsObjectPoi()) return poi->GetName();
  if (DataPredefined* pose = node->AsDataPredefined()) return pose->GetName();
  if (ObjectDofChain* chain = node->AsObjectDofChain()) return chain->GetName();
  if (ObjectConfiguration* configuration = node->AsObjectConfiguration())
    return configuration->GetId();
  if (Bone* bone = node->AsBone()) return bone->GetName();
  if (MoveableObject* moveable = node->AsMoveableObject()) return moveable->GetName();
  return std::string();
}

// The row list whose slot takes the node.
List kindOf(KestrumNode* node) {
  // The node must not be null; SetResult tests each element before asking for its kind.
  if (node->AsBoneIKChain()) return List::IKChains;
  if (node->AsBoneIKChainNode()) return List::ChainNodes;
  // A moving POI set also comes out as PoiSets, which is enough because both set kinds share one
  // slot.
  if (node->AsObjectPoiSet()) return List::PoiSets;
  if (node->AsObjectPoi()) return List::Pois;
  if (node->AsDataPredefined()) return List::Poses;
  if (node->AsObjectDofChain()) return List::DofChains;
  if (node->AsObjectConfiguration()) return List::Configurations;
  if (node->AsBone()) return List::Bones;
  if (node->AsMoveableObject()) return List::Moveables;
  return List::None;
}

}  // namespace

TaskRuleResultDialog::TaskRuleResultDialog(wxWindow* parent, const wxString& title,
                                           const wxSize& size)
    : wxDialog(parent, wxID_ANY, title, wxDefaultPosition, size, wxDEFAULT_DIALOG_STYLE, "dialog") {
  m_top = new wxBoxSizer(wxVERTICAL);
  wxArrayString types;
  // The position in this choice is turned into a type by ResultTypeAt and back by ResultPosition,
  // so the names must stay in the order those two use.
  for (const char* name : taskedits::kResultTypeNames) types.Add(name);
  wxBoxSizer* typeRow = new wxBoxSizer(wxHORIZONTAL);
  typeRow->Add(new wxStaticText(this, wxID_STATIC, "Type:"), 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
  m_type = new wxChoice(this, ID_TYPE, wxDefaultPosition, wxDefaultSize, types);
  m_type->SetSelection(0);
  typeRow->Add(m_type, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
  m_top->Add(typeRow, 0, wxEXPAND | wxALL, 5);
  for (int row = 0; row < 4; ++row) {
    m_rows[row] = new wxBoxSizer(wxHORIZONTAL);
    m_labels[row] = new wxStaticText(this, wxID_STATIC, wxString::Format("Data %i:", row + 1));
    // The ids run on from ID_DATA1, 11001 to 11004 for rows 0 to 3, and must match the enum values
    // used in the event table.
    m_data[row] = new wxChoice(this, ID_DATA1 + row);
    m_rows[row]->Add(m_labels[row], 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    m_rows[row]->Add(m_data[row], 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    m_top->Add(m_rows[row], row >= 2 ? 1 : 0, wxEXPAND | wxALL, 5);
  }
  wxBoxSizer* valueRow = new wxBoxSizer(wxHORIZONTAL);
  for (int i = 0; i < 3; ++i) {
    m_valueLabels[i] = new wxStaticText(this, wxID_STATIC, "Value:");
    m_values[i] = new wxTextCtrl(this, ID_VALUE1 + i, wxEmptyString, wxDefaultPosition,
                                 wxSize(70, -1), wxTE_RIGHT);
    m_values[i]->SetMaxLength(9);
    valueRow->Add(m_valueLabels[i], 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    valueRow->Add(m_values[i], 1, wxALIGN_CENTER_VERTICAL | wxALL, 5);
  }
  m_applyCurrent = new wxButton(this, ID_APPLY_CURRENT, "Apply Current");
  m_preview = new wxCheckBox(this, ID_PREVIEW, "Preview");
  // Stays disabled until setResultLabels has a placement to show.
  m_preview->Disable();
  valueRow->Add(m_applyCurrent, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
  valueRow->Add(m_preview, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
  m_top->Add(valueRow, 0, wxEXPAND | wxALL, 5);
  m_okButton = modeledits::AddOkCancel(this, m_top, &m_cancelButton);
  SetSizer(m_top);
  Layout();
  Centre(wxBOTH);
  m_okButton->Bind(wxEVT_BUTTON, &TaskRuleResultDialog::OnOK, this);
  m_cancelButton->Bind(wxEVT_BUTTON, &TaskRuleResultDialog::OnCancel, this);
  // Needs every control above to exist, since it shows, hides and relabels them and then refits
  // the dialog.
  changeType();
  keepOpeningView();
}

// The buttons are still alive here: wx deletes child windows later, in the base class destructors.
TaskRuleResultDialog::~TaskRuleResultDialog() {
  m_okButton->Unbind(wxEVT_BUTTON, &TaskRuleResultDialog::OnOK, this);
  m_cancelButton->Unbind(wxEVT_BUTTON, &TaskRuleResultDialog::OnCancel, this);
}

bool TaskRuleResultDialog::IsRowShown(int row) const { return m_rows[row]->AreAnyItemsShown(); }

TaskRuleResult::Type TaskRuleResultDialog::currentType() const {
  // An edited result keeps its own type: while m_result is set, the selection in the type choice
  // is not consulted.
  if (m_result) return m_result->GetType();
  // No selection is -1 in wx, which is raised to 0, the first type.
  return taskedits::ResultTypeAt(std::max(0, m_type->GetSelection()));
}

KestrumNode* TaskRuleResultDialog::slotOf(List list) const {
  switch (list) {
    case List::IKChains:
      return m_chosen.chain;
    case List::ChainNodes:
      return m_chosen.node;
    case List::PoiSets:
    case List::MovingPoiSets:
      return m_chosen.poiSet;
    case List::Pois:
      return m_chosen.poi;
    case List::Poses:
      return m_chosen.pose;
    case List::DofChains:
      return m_chosen.dofChain;
    case List::Configurations:
      return m_chosen.configuration;
    case List::Bones:
      return m_chosen.bone;
    case List::Moveables:
      return m_chosen.moveable;
    // States and Flags rows hold no model object, so they have no slot and give null.
    default:
      return nullptr;
  }
}

// The As call narrows the node to the slot's type, so a node of another kind empties the slot
// instead of being stored wrongly. A kind without a slot is ignored.
void TaskRuleResultDialog::setSlot(List list, KestrumNode* node) {
  switch (list) {
    case List::IKChains:
      m_chosen.chain = node ? node->AsBoneIKChain() : nullptr;
      break;
    case List::ChainNodes:
      m_chosen.node = node ? node->AsBoneIKChainNode() : nullptr;
      break;
    case List::PoiSets:
    case List::MovingPoiSets:
      m_chosen.poiSet = node ? node->AsObjectPoiSet() : nullptr;
      break;
    case List::Pois:
      m_chosen.poi = node ? node->AsObjectPoi() : nullptr;
      break;
    case List::Poses:
      m_chosen.pose = node ? node->AsDataPredefined() : nullptr;
      break;
    case List::DofChains:
      m_chosen.dofChain = node ? node->AsObjectDofChain() : nullptr;
      break;
    case List::Configurations:
      m_chosen.configuration = node ? node->AsObjectConfiguration() : nullptr;
      break;
    case List::Bones:
      m_chosen.bone = node ? node->AsBone() : nullptr;
      break;
    case List::Moveables:
      m_chosen.moveable = node ? node->AsMoveableObject() : nullptr;
      break;
    default:
      break;
  }
}

void TaskRuleResultDialog::fillRow(int row, const taskedits::Candidates& list) {
  // The list and the choice's entries are replaced together, so a position in the control is also
  // the index into m_lists[row].
  m_lists[row] = list;
  m_data[row]->Clear();
  for (const std::string& name : list.names) m_data[row]->Append(modeledits::FromModelName(name));
}

void TaskRuleResultDialog::OnTypeChoice(wxCommandEvent&) { changeType(); }

void TaskRuleResultDialog::changeType() {
  const R::Type type = currentType();
  const taskedits::ResultInput cleared;
  // Empties all slots, so that no object picked for the previous type reaches a result of the new
  // one.
  m_chosen = cleared;
  m_values[0]->SetMaxLength(9);
  m_values[0]->SetDefaultStyle(
      wxTextAttr(*wxBLACK, wxNullColour, wxNullFont, wxTEXT_ALIGNMENT_LEFT));
  const taskedits::ResultLayout& layout = taskedits::ResultLayoutOf(type);
  for (int row = 0; row < 4; ++row) {
    m_kinds[row] = layout.list[row];
    // A null label hides the row, while an empty label shows it and leaves the label text as it
    // stands.
    const bool shown = layout.label[row] != nullptr;
    m_rows[row]->ShowItems(shown);
    if (!shown) {
      // Emptying a hidden row also keeps the default picks further down from choosing anything in
      // it.
      fillRow(row, taskedits::Candidates());
      continue;
    }
    if (*layout.label[row]) m_labels[row]->SetLabel(layout.label[row]);
    // A child row starts empty here and is filled by refillChildren once its parent has been
    // chosen.
    fillRow(row, isChildList(m_kinds[row])
                     ? taskedits::Candidates()
                     : taskedits::ListOf(m_kinds[row], modeledits::CurrentSimulation()));
  }
  for (int i = 0; i < 3; ++i) {
    const bool shown = layout.field[i] != nullptr;
    m_valueLabels[i]->Show(shown);
    m_values[i]->Show(shown);
    if (shown) {
      m_valueLabels[i]->SetLabel(layout.field[i]);
      m_values[i]->SetMaxLength(layout.fieldLength);
    }
  }
  m_applyCurrent->Show(layout.camera);
  m_preview->Show(layout.camera);
  // Has to follow the loops above, because it overrides the visibility they set for the rows and
  // fields.
  if (layout.camera) cameraLayout();
  // Defaults are for new results only. In edit mode they would put objects into slots for which
  // the stored result may have no element.
  if (!m_result) {
    // New results start from the first entry of every row.
    for (int row = 0; row < 4; ++row)
      if (!isChildList(m_kinds[row]) && !m_lists[row].names.empty()) choose(row, 0);
    if (type == R::Type_ApplyPose || type == R::Type_FollowPoiSetPath)
      m_values[0]->ChangeValue("0");
  }
  Layout();
  // Refits the window to the rows now visible and makes that its minimum size.
  m_top->SetSizeHints(this);
}

void TaskRuleResultDialog::choose(int row, int position, bool byName) {
  // Turns away -1 (no selection) and positions past the end: with three names, 0 to 2 pass. An
  // empty list always returns here, leaving the slot untouched.
  if (position < 0 || position >= static_cast<int>(m_lists[row].names.size())) return;
  m_data[row]->SetSelection(position);
  const List kind = m_kinds[row];
  if (byName && (kind == List::PoiSets || kind == List::MovingPoiSets))
    setSlot(kind,
            taskedits::PoiSetNamed(modeledits::CurrentSimulation(), m_lists[row].names[position],
                                   kind == List::MovingPoiSets));
  else
    setSlot(kind, m_lists[row].At(position));
  // This call and refillChildren recurse into each other, but only one level deep, since child
  // kinds have no children. Choosing an IK chain in row 0 above a row of chain nodes refills row 1
  // and chooses its first node, and there it ends.
  refillChildren(row);
}

void TaskRuleResultDialog::refillChildren(int row) {
  const List child = childListOf(m_kinds[row]);
  if (child == List::None) return;
  // Only lower rows are searched, so a layout must place a child row below its parent.
  for (int next = row + 1; next < 4; ++next) {
    if (m_kinds[next] != child) continue;
    // Reads the parent from its slot, so choose must have set that slot before calling this.
    fillRow(next, taskedits::ChildrenOf(child, slotOf(m_kinds[row])));
    // Without this, a new parent with no children would leave the former parent's child in the
    // slot, because choose does nothing on an empty list.
    setSlot(child, nullptr);
    choose(next, 0);
  }
}

void TaskRuleResultDialog::OnData1Choice(wxCommandEvent&) { dataChosen(0); }
void TaskRuleResultDialog::OnData2Choice(wxCommandEvent&) { dataChosen(1); }
void TaskRuleResultDialog::OnData3Choice(wxCommandEvent&) { dataChosen(2); }
void TaskRuleResultDialog::OnData4Choice(wxCommandEvent&) { dataChosen(3); }

void TaskRuleResultDialog::dataChosen(int row) {
  // These rows only carry a selection, which OnOK reads straight from the control of row 0.
  if (m_kinds[row] == List::States || m_kinds[row] == List::Flags) return;
  choose(row, m_data[row]->GetSelection(), true);
}

void TaskRuleResultDialog::SetResult(TaskRuleResult* result) {
  // Must be set before changeType runs, which takes the type from it and skips the default picks.
  m_result = result;
  if (!result) return;
  m_type->SetSelection(taskedits::ResultPosition(result->GetType()));
  // Setting the selection from code sends no event, so the rows are rebuilt by hand. This must
  // come before the elements are stored, because changeType empties the slots.
  changeType();
  // Each element goes to the slot of its kind.
  for (unsigned i = 0; i < result->GetNumElements(); ++i)
    if (KestrumNode* element = result->GetElement(i)) setSlot(kindOf(element), element);
  // A POI stored without its set gets the set from its parent node; otherwise the set row would
  // have nothing to select and the POI row nothing to list.
  if (m_chosen.poi && !m_chosen.poiSet && m_chosen.poi->GetNodeParent())
    m_chosen.poiSet = m_chosen.poi->GetNodeParent()->AsObjectPoiSet();
  showStored();
}

void TaskRuleResultDialog::showStored() {
  const R::Type type = m_result->GetType();
  for (int row = 0; row < 4; ++row) {
    const List kind = m_kinds[row];
    if (kind == List::States || kind == List::Flags) {
      // A scenario file may hold any value: one that names no entry selects none.
      const double stored = m_result->GetNumParams() > 0 ? m_result->GetParam(0) : -1.0;
      // With two entries, 1.0 selects the second and 2.0 selects none; a fraction is cut off, so
      // 1.7 also selects the second.
      if (stored > -1.0 && stored < static_cast<double>(m_data[row]->GetCount()))
        m_data[row]->SetSelection(static_cast<int>(stored));
      continue;
    }
    // Filled directly rather than through refillChildren, which would choose the first child and
    // overwrite the stored one in its slot.
    if (isChildList(kind)) {
      for (int parent = 0; parent < row; ++parent)
        if (childListOf(m_kinds[parent]) == kind)
          fillRow(row, taskedits::ChildrenOf(kind, slotOf(m_kinds[parent])));
    }
    // A name that is not in the list leaves the row unselected, but the slot keeps the stored
    // element, so OK still passes it on.
    const int position = m_lists[row].Find(nameOf(slotOf(kind)));
    if (position >= 0) m_data[row]->SetSelection(position);
  }
  if (type == R::Type_DisplayMessage)
    m_values[0]->ChangeValue(modeledits::FromModelName(m_result->GetResultMessage()));
  // For these types parameter 0 is the number in the first field, which OnOK reads back as the
  // duration.
  if (type == R::Type_MoveEndEffectorsToPoiSet || type == R::Type_ApplyPose ||
      type == R::Type_FollowPoiSetPath)
    modeledits::ShowValue(m_values[0], m_result->GetParam(0));
  if (type == R::Type_SetCameraTransform) {
    double params[6];
    // Position in 0 to 2, then heading, pitch and roll in 3 to 5, the order in which OnOK fills
    // input.camera.
    for (unsigned i = 0; i < 6; ++i) params[i] = m_result->GetParam(i);
    showCameraResult(params);
  }
}

void TaskRuleResultDialog::OnOK(wxCommandEvent&) {
  // Runs before the result is checked, so after a refusal the open dialog is left with the opening
  // view.
  restoreOpeningView();
  taskedits::ResultInput input = m_chosen;
  input.type = currentType();
  // A stored state the row could not show is kept as it is.
  const int state = m_data[0]->GetSelection();
  // For example, a stored 7 in a row of two entries selects nothing and is written back as 7,
  // while a new result without a selection gets 0.
  input.state = state < 0 && m_result && m_result->GetNumParams() > 0 ? m_result->GetParam(0)
                                                                      : std::max(0, state);
  // The first field is read both as a number and as text, since it holds a duration for some types
  // and the message for another.
  input.duration = modeledits::ReadNumber(m_values[0]->GetValue(), 0.0);
  input.message = modeledits::ToModelName(m_values[0]->GetValue());
  for (int i = 0; i < 3; ++i) {
    input.camera[i] = m_placement.position[i];
    input.camera[3 + i] = m_placement.hpr[i];
  }
  const wxString refused = taskedits::ApplyTaskResult(m_rule, m_result, input);
  if (!refused.empty()) {
    modeledits::ShowError(this, refused);
    return;
  }
  // Comes after the restore above, so on success the recorded view replaces the opening one.
  if (m_recorded) setViewerLookAt(m_recordedLookAt);
  modeledits::FinishDialog(this, wxID_OK);
}

void TaskRuleResultDialog::OnCancel(wxCommandEvent&) {
  // The view is all there is to undo, because picks stay in m_chosen until OnOK applies them.
  restoreOpeningView();
  m_result = nullptr;
  modeledits::FinishDialog(this, wxID_CANCEL);
}

// The constructor binds OK and Cancel on the buttons themselves, so the table below covers only
// the other controls.
wxIMPLEMENT_CLASS(TaskRuleResultDialog, wxDialog);

// clang-format off
wxBEGIN_EVENT_TABLE(TaskRuleResultDialog, wxDialog)
  EVT_CHOICE(TaskRuleResultDialog::ID_TYPE, TaskRuleResultDialog::OnTypeChoice)
  EVT_CHOICE(TaskRuleResultDialog::ID_DATA1, TaskRuleResultDialog::OnData1Choice)
  EVT_CHOICE(TaskRuleResultDialog::ID_DATA2, TaskRuleResultDialog::OnData2Choice)
  EVT_CHOICE(TaskRuleResultDialog::ID_DATA3, TaskRuleResultDialog::OnData3Choice)
  EVT_CHOICE(TaskRuleResultDialog::ID_DATA4, TaskRuleResultDialog::OnData4Choice)
  EVT_BUTTON(TaskRuleResultDialog::ID_APPLY_CURRENT, TaskRuleResultDialog::OnApplyCurrent)
  EVT_CHECKBOX(TaskRuleResultDialog::ID_PREVIEW, TaskRuleResultDialog::OnPreviewChecked)
  EVT_TEXT(TaskRuleResultDialog::ID_VALUE1, TaskRuleResultDialog::OnValueText)
wxEND_EVENT_TABLE()
    // clang-format on
