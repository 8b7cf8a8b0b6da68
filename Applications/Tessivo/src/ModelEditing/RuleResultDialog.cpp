/*
 * Lets the user describe one rule result and hands the choices to the model edits. The type choice
 * drives everything: its handler clears the chosen objects, shows the rows that type needs,
 * refills both lists and refits the dialog. The list handlers then turn a list index into a
 * pointer kept in a member, and OK packs those members into one input record. Loading an existing
 * result replays the type handler first and then puts the result's own objects over the defaults
 * it chose. List indexes are resolved against the current scene, so the scene must not change
 * while the dialog is open.
 */
#include "ModelEditing/RuleResultDialog.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "ModelEditing/EditingDialogs.h"
#include "ModelEditing/ModelEdits.h"
#include "ModelEditing/RuleDialogLists.h"
#include "Scene/MoveableObject.h"
#include "Scene/ObjectDof.h"
#include "Scene/ObjectDofChain.h"
#include "Scene/SceneModelRuleResult.h"
#include "Scene/StaticObject.h"

namespace {

// The event table finds the three choices by these ids, so each must stay unique within the
// dialog.
enum {
  ID_RESULT_TYPE = 11000,
  ID_RESULT_FIRST = 11001,
  ID_RESULT_SECOND = 11002,
};

using Res = SceneModelRuleResult;

// Types are the enum's numbers, which are also the positions in the type choice.
bool isChainType(int type) {
  return type == Res::DofChainActivate || type == Res::DofChainDeactivate;
}
// Counts each type from DofSetParam_rangeMin upwards as a dof type. A type added behind the last
// one would land here too and would need its own entry in kValueLabels.
bool isDofType(int type) { return type >= Res::DofSetParam_rangeMin; }

const int kRowItemFlags = wxALIGN_CENTER_VERTICAL | wxALL;

// The row has no owner yet; the caller must add it to a sizer, which then deletes it.
wxBoxSizer* labelledRow(wxStaticText* label, wxWindow* control) {
  auto* row = new wxBoxSizer(wxHORIZONTAL);
  row->Add(label, 0, kRowItemFlags, 5);
  row->Add(control, 0, kRowItemFlags, 5);
  return row;
}

// Keeps the order of SceneChains(), because chainAt() later resolves the selected position against
// that same order.
wxArrayString chainNames() {
  wxArrayString names;
  for (ObjectDofChain* chain : ruledialogs::SceneChains())
    names.Add(modeledits::FromModelName(chain->GetName()));
  return names;
}

// In scene order, so that a list position can go straight to moveableAt(). Empty without a scene.
wxArrayString moveableNames() {
  wxArrayString names;
  if (SceneModel* scene = modeledits::CurrentSceneModel())
    for (unsigned i = 0; i < scene->GetNumMoveableObjects(); ++i)
      names.Add(modeledits::FromModelName(scene->GetMoveableObject(i)->GetName()));
  return names;
}

// An empty selection arrives as -1 (wxNOT_FOUND). It is refused before the index reaches the
// scene's unsigned one.
MoveableObject* moveableAt(int index) {
  SceneModel* scene = modeledits::CurrentSceneModel();
  if (!scene || index < 0 || index >= static_cast<int>(scene->GetNumMoveableObjects()))
    return nullptr;
  return scene->GetMoveableObject(index);
}

// The reverse of moveableAt(). The scene is tested in the loop condition, so having none also ends
// in -1, which setFirstList() takes as no selection.
int moveableIndex(const MoveableObject* object) {
  SceneModel* scene = modeledits::CurrentSceneModel();
  for (unsigned i = 0; scene && i < scene->GetNumMoveableObjects(); ++i)
    if (scene->GetMoveableObject(i) == object) return static_cast<int>(i);
  return -1;
}

// Builds the chain list anew on each call; null for -1 or an index past the end.
ObjectDofChain* chainAt(int index) {
  const std::vector<ObjectDofChain*> chains = ruledialogs::SceneChains();
  return index >= 0 && index < static_cast<int>(chains.size()) ? chains[index] : nullptr;
}

}  // namespace

wxIMPLEMENT_CLASS(RuleResultDialog, wxDialog);

// clang-format off
wxBEGIN_EVENT_TABLE(RuleResultDialog, wxDialog)
  EVT_CHOICE(ID_RESULT_TYPE, RuleResultDialog::OnTypeChoice)
  EVT_CHOICE(ID_RESULT_FIRST, RuleResultDialog::OnFirstChoice)
  EVT_CHOICE(ID_RESULT_SECOND, RuleResultDialog::OnSecondChoice)
wxEND_EVENT_TABLE()
    // clang-format on

    RuleResultDialog::RuleResultDialog(wxWindow* parent, const wxString& title, const wxSize& size)
    : wxDialog(parent, wxID_ANY, title, wxDefaultPosition, size, wxDEFAULT_DIALOG_STYLE, "dialog"),
      m_size(size) {
  SetMinSize(size);
  SetMaxSize(size);
  m_top = new wxBoxSizer(wxVERTICAL);
  // The order is the type number: OnTypeChoice compares the selected position with the enum, and
  // OnOK casts it to the enum. Reordering the texts would change what gets written.
  const wxString types[] = {"Activate DoF chain",
                            "Deactivate DoF chain",
                            "Moveable cannot collide with Moveable",
                            "Moveable cannot collide with Static",
                            "Change DoF minimum value",
                            "Change DoF maximum value",
                            "Change DoF Resistance force/torque",
                            "Change DoF Spring Velocity"};
  m_typeChoice = new wxChoice(this, ID_RESULT_TYPE, wxDefaultPosition, wxDefaultSize, 8, types, 0,
                              wxDefaultValidator, "choice");
  m_typeChoice->SetSelection(0);
  m_top->Add(labelledRow(new wxStaticText(this, wxID_ANY, "Type:"), m_typeChoice), 0,
             wxGROW | wxALL, 5);
  m_firstLabel = new wxStaticText(this, wxID_ANY, "DoF Chain:");
  m_firstChoice = new wxChoice(this, ID_RESULT_FIRST, wxDefaultPosition, wxDefaultSize, 0, nullptr,
                               0, wxDefaultValidator, "choice");
  m_top->Add(labelledRow(m_firstLabel, m_firstChoice), 0, wxGROW | wxALL, 5);
  m_secondLabel = new wxStaticText(this, wxID_ANY, "Object 2:", wxDefaultPosition, wxDefaultSize,
                                   wxALIGN_RIGHT);
  m_secondChoice = new wxChoice(this, ID_RESULT_SECOND, wxDefaultPosition, wxDefaultSize, 0,
                                nullptr, 0, wxDefaultValidator, "choice");
  // The second and the value row are kept as members because OnTypeChoice shows and hides them as
  // a whole, label and control together.
  m_secondRow = labelledRow(m_secondLabel, m_secondChoice);
  m_top->Add(m_secondRow, 0, wxGROW | wxALL, 5);
  m_valueLabel = new wxStaticText(this, wxID_ANY, "New Value:");
  m_valueField = new wxTextCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize, 0,
                                wxDefaultValidator, "text");
  // Nine characters including sign and point, for example -123.4567.
  m_valueField->SetMaxLength(9);
  m_valueField->SetMinSize(wxSize(70, -1));
  m_valueRow = labelledRow(m_valueLabel, m_valueField);
  m_top->Add(m_valueRow, 0, wxGROW | wxALL, 5);
  m_okButton = modeledits::AddOkCancel(this, m_top);
  SetSizer(m_top);
  Layout();
  Centre();
  m_okButton->Bind(wxEVT_BUTTON, &RuleResultDialog::OnOK, this);
  // Selecting an entry from code raises no event, so the handler is called directly to fill the
  // lists for type 0. It touches both rows, the labels and m_top, so all of them must exist by
  // now.
  wxCommandEvent first(wxEVT_CHOICE, ID_RESULT_TYPE);
  OnTypeChoice(first);
}

// The button is still alive here, since wx deletes the child windows later, in the base
// destructor. Unbind must name the same event, method and object as Bind to find the entry.
RuleResultDialog::~RuleResultDialog() {
  m_okButton->Unbind(wxEVT_BUTTON, &RuleResultDialog::OnOK, this);
}

// The number comes from m_result and not from the chosen dof, so picking another dof puts the
// stored value back in the field.
void RuleResultDialog::UpdateValueField() {
  if (m_result && m_result->GetNumParams() > 0)
    modeledits::ShowValue(m_valueField, m_result->GetParam(0), true);
  else
    m_valueField->SetValue("0");
}

// Set() drops the old selection, so an index out of range leaves nothing selected. No event is
// raised either: the caller must set m_chain or m_moveable to match.
void RuleResultDialog::setFirstList(const wxArrayString& entries, int selected) {
  m_firstList = entries;
  m_firstChoice->Set(m_firstList);
  if (selected >= 0 && selected < static_cast<int>(m_firstList.size()))
    m_firstChoice->SetSelection(selected);
}

// Shows m_secondList as it stands; the caller refills it first.
void RuleResultDialog::setSecondList(int selected) {
  m_secondChoice->Set(m_secondList);
  if (selected >= 0 && selected < static_cast<int>(m_secondList.size()))
    m_secondChoice->SetSelection(selected);
}

// Entries are skipped by name, so list positions and scene positions drift apart. With objects A,
// B, C and B as the first one, position 1 is C, which is number 2 in the scene; m_secondObjects
// records that. Needs m_moveable set beforehand, else the list stays empty.
void RuleResultDialog::fillOtherMoveables() {
  m_secondList.Clear();
  m_secondObjects.clear();
  SceneModel* scene = modeledits::CurrentSceneModel();
  for (unsigned i = 0; scene && m_moveable && i < scene->GetNumMoveableObjects(); ++i) {
    MoveableObject* object = scene->GetMoveableObject(i);
    if (object->GetName() == m_moveable->GetName()) continue;
    m_secondList.Add(modeledits::FromModelName(object->GetName()));
    m_secondObjects.push_back(object);
  }
  selectOther(0);
}

void RuleResultDialog::fillStatics() {
  m_secondList.Clear();
  m_secondObjects.clear();
  SceneModel* scene = modeledits::CurrentSceneModel();
  for (unsigned i = 0; scene && i < scene->GetNumStaticObjects(); ++i) {
    StaticObject* object = scene->GetStaticObject(i);
    m_secondList.Add(modeledits::FromModelName(object->GetName()));
    m_secondObjects.push_back(object);
  }
  selectOther(0);
}

// Moves the pointer and the visible selection together. An empty list makes even index 0 invalid,
// which gives a null object and no selection.
void RuleResultDialog::selectOther(int index) {
  const bool valid = index >= 0 && index < static_cast<int>(m_secondObjects.size());
  m_otherObject = valid ? m_secondObjects[index] : nullptr;
  setSecondList(valid ? index : -1);
}

// Sets m_dof to the entry it selects, or to null when there is no chain or the chain has no dofs.
// m_chain must be set before the call. m_secondObjects is emptied because these entries stand for
// dofs, not objects.
void RuleResultDialog::fillDofs(bool withChainName, int index) {
  m_secondList.Clear();
  m_secondObjects.clear();
  m_dof = nullptr;
  const unsigned count = m_chain ? m_chain->GetNumDof() : 0;
  for (unsigned j = 0; j < count; ++j) {
    const std::string dof = m_chain->GetDof(j)->GetName();
    m_secondList.Add(
        modeledits::FromModelName(withChainName ? m_chain->GetName() + "_" + dof : dof));
  }
  // A chain of 3 dofs given index 3, or -1 from DofIndex(), falls back to its first dof.
  if (index < 0 || index >= static_cast<int>(count)) index = 0;
  if (count > 0) m_dof = m_chain->GetDof(index);
  setSecondList(count > 0 ? index : -1);
}

void RuleResultDialog::fitRows() {
  // The dialog shrinks to the rows shown but never grows beyond its size, even when the rows
  // would want more room.
  SetMinSize(wxDefaultSize);
  // Both limits left from the previous type are lifted first so that they cannot hold back the new
  // size.
  SetMaxSize(wxDefaultSize);
  Layout();
  wxSize fitting = m_top->ComputeFittingWindowSize(this);
  // DecTo takes the smaller value per axis: rows wanting 340 x 180 in a 320 x 265 dialog give 320
  // x 180.
  fitting.DecTo(m_size);
  SetMinSize(fitting);
  SetMaxSize(m_size);
  SetSize(fitting);
  Layout();
  Refresh();
}

void RuleResultDialog::OnTypeChoice(wxCommandEvent&) {
  const int type = m_typeChoice->GetSelection();
  // Cleared first so that OK does not hand over an object picked under another type.
  m_chain = nullptr;
  m_dof = nullptr;
  m_moveable = nullptr;
  m_otherObject = nullptr;
  if (isChainType(type) || isDofType(type)) {
    m_top->Show(m_secondRow, isDofType(type), true);
    m_top->Show(m_valueRow, isDofType(type), true);
    m_firstLabel->SetLabel("DoF Chain:");
    // The chain comes before fillDofs(), which reads the dofs from it.
    m_chain = chainAt(0);
    setFirstList(chainNames(), 0);
    fillDofs(true, 0);
    if (isDofType(type)) {
      static const char* const kValueLabels[] = {"Min. Value", "Max. Value",
                                                 "Resistance Force:", "Spring Velocity"};
      m_secondLabel->SetLabel("DoF:");
      // The four labels follow the dof types in order: the maximum type is one above
      // DofSetParam_rangeMin and gets label 1.
      m_valueLabel->SetLabel(kValueLabels[type - Res::DofSetParam_rangeMin]);
      if (m_dof) UpdateValueField();
    }
  } else {
    const bool statics = type == Res::MoveableCannotCollideWithStatic;
    m_top->Show(m_secondRow, true, true);
    m_top->Show(m_valueRow, false, true);
    m_firstLabel->SetLabel(statics ? "Moveable Object:" : "1st Moveable Object:");
    m_secondLabel->SetLabel(statics ? "Static Object:" : "2nd Moveable Object:");
    // Set before the second list is filled, since fillOtherMoveables() leaves out this object.
    m_moveable = moveableAt(0);
    setFirstList(moveableNames(), 0);
    if (statics)
      fillStatics();
    else
      fillOtherMoveables();
  }
  // Last, because the measured size depends on which rows are visible and how long their labels
  // are.
  fitRows();
}

void RuleResultDialog::OnFirstChoice(wxCommandEvent&) {
  const int type = m_typeChoice->GetSelection();
  const int index = m_firstChoice->GetSelection();
  if (isChainType(type)) {
    m_chain = chainAt(index);
  } else if (isDofType(type)) {
    m_chain = chainAt(index);
    // The former dof belonged to the old chain, so the first dof of the new one replaces it. The
    // names come without the chain's name this time.
    fillDofs(false, 0);
    if (m_dof) UpdateValueField();
  } else {
    m_moveable = moveableAt(index);
    if (type == Res::MoveableCannotCollideWithStatic)
      fillStatics();
    else
      fillOtherMoveables();
  }
  Refresh();
}

void RuleResultDialog::OnSecondChoice(wxCommandEvent&) {
  const int type = m_typeChoice->GetSelection();
  const int index = m_secondChoice->GetSelection();
  if (isDofType(type)) {
    // List position and dof number are the same here. The check also covers a choice without a
    // selection, which keeps the former dof.
    if (m_chain && index >= 0 && index < static_cast<int>(m_chain->GetNumDof())) {
      m_dof = m_chain->GetDof(index);
      UpdateValueField();
    }
  } else if (!isChainType(type)) {
    selectOther(index);
  }
  Refresh();
}

void RuleResultDialog::SetResult(SceneModelRuleResult* result) {
  // Stored before the type handler runs, because that handler may already read the value from it.
  m_result = result;
  if (!result) return;
  const int type = result->GetType();
  m_typeChoice->SetSelection(type);
  wxCommandEvent typeEvent(wxEVT_CHOICE, ID_RESULT_TYPE);
  // Must come before the objects are taken from the result: it clears all four pointers and
  // selects the first entries.
  OnTypeChoice(typeEvent);
  // Element 0 is the chain, dof or first moveable; element 1 is the object it no longer collides
  // with. Missing elements leave null.
  KestrumNode* first = result->GetNumElements() > 0 ? result->GetElement(0) : nullptr;
  KestrumNode* second = result->GetNumElements() > 1 ? result->GetElement(1) : nullptr;
  if (isChainType(type)) {
    m_chain = first ? first->AsObjectDofChain() : nullptr;
    setFirstList(m_firstList, ruledialogs::ChainIndex(m_chain));
  } else if (isDofType(type)) {
    m_dof = first ? first->AsObjectDof() : nullptr;
    // The result names only its dof, so the chain is looked up from it. fillDofs() then sets m_dof
    // again from the dof's index in that chain.
    m_chain = ruledialogs::ChainOfDof(m_dof);
    ObjectDof* dof = m_dof;
    setFirstList(m_firstList, ruledialogs::ChainIndex(m_chain));
    fillDofs(true, ruledialogs::DofIndex(m_chain, dof));
    UpdateValueField();
  } else {
    m_moveable = first ? first->AsMoveableObject() : nullptr;
    setFirstList(m_firstList, moveableIndex(m_moveable));
    if (type == Res::MoveableCannotCollideWithStatic)
      fillStatics();
    else
      fillOtherMoveables();
    // Replaces entry 0, which the fill preselected. If the second object is not in the list, -1
    // leaves no object chosen.
    int other = -1;
    for (std::size_t i = 0; i < m_secondObjects.size(); ++i)
      if (second && m_secondObjects[i] == second) other = static_cast<int>(i);
    selectOther(other);
  }
}

void RuleResultDialog::OnOK(wxCommandEvent&) {
  modeledits::ResultInput input;
  input.type = static_cast<SceneModelRuleResult::Type>(m_typeChoice->GetSelection());
  input.chain = m_chain;
  input.dof = m_dof;
  input.moveable = m_moveable;
  input.other = m_otherObject;
  input.value = modeledits::ReadNumber(m_valueField->GetValue(), 0.0);
  // An empty text means success. Otherwise it says what is missing, and m_result is cleared so
  // that the opener finds no result after the cancel. The opener sets m_rule when adding, while
  // SetResult supplies m_result when editing.
  const wxString missing = modeledits::ApplyResult(m_rule, m_result, input);
  if (!missing.empty()) {
    modeledits::ShowError(this, missing);
    m_result = nullptr;
    modeledits::FinishDialog(this, wxID_CANCEL);
    return;
  }
  modeledits::FinishDialog(this, wxID_OK);
}
