/*
 * Edits one rule condition through linked controls: the type decides which rows show, the chain
 * fills the dof choice, and the dof sets the parameter's range. Changes run down that path, from
 * fillChains to fillDofs and then UpdateParameterRange, so m_chain and m_dof follow the choices.
 * Slider and field mirror each other. The opener supplies m_rule and, for an existing condition,
 * calls SetCondition; OnOK gathers the state and hands it to modeledits::ApplyCondition.
 */
#include "ModelEditing/RuleConditionDialog.h"

#include <algorithm>
#include <climits>

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/sizer.h>
#include <wx/slider.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "ModelEditing/EditingDialogs.h"
#include "ModelEditing/ModelEdits.h"
#include "ModelEditing/RuleDialogLists.h"
#include "Scene/ObjectDof.h"
#include "Scene/ObjectDofChain.h"
#include "Scene/SceneModelRuleCondition.h"

namespace {

enum {
  ID_CONDITION_TYPE = 11000,
  ID_CONDITION_CHAIN = 11001,
  ID_CONDITION_DOF = 11002,
  ID_CONDITION_SLIDER = 11003,
  ID_CONDITION_PARAM = 11004,
};

using Cond = SceneModelRuleCondition;

// Relies on the comparison types coming first in the enum, from 0 up to this last one. The lower
// bound also rejects -1, which wxChoice returns when nothing is selected.
bool isComparison(int type) { return type >= 0 && type <= Cond::DofValueSmallerOrEqualToParam1; }

bool isChainTest(int type) {
  return type == Cond::DofChainIsActive || type == Cond::DofChainIsNotActive;
}

wxStaticText* rowLabel(wxWindow* parent, const wxString& text, long style = 0) {
  return new wxStaticText(parent, wxID_ANY, text, wxDefaultPosition, wxDefaultSize, style,
                          "staticText");
}

}  // namespace

wxIMPLEMENT_CLASS(RuleConditionDialog, wxDialog);

// clang-format off
wxBEGIN_EVENT_TABLE(RuleConditionDialog, wxDialog)
  EVT_CHOICE(ID_CONDITION_TYPE, RuleConditionDialog::OnTypeChoice)
  EVT_CHOICE(ID_CONDITION_CHAIN, RuleConditionDialog::OnDofChainChoice)
  EVT_CHOICE(ID_CONDITION_DOF, RuleConditionDialog::OnDofChoice)
  EVT_SLIDER(ID_CONDITION_SLIDER, RuleConditionDialog::OnParamSlider)
  EVT_TEXT(ID_CONDITION_PARAM, RuleConditionDialog::OnParamText)
wxEND_EVENT_TABLE()
    // clang-format on

    RuleConditionDialog::RuleConditionDialog(wxWindow* parent, const wxString& title,
                                             const wxSize& size)
    : wxDialog(parent, wxID_ANY, title, wxDefaultPosition, size, wxDEFAULT_DIALOG_STYLE, "dialog") {
  m_top = new wxBoxSizer(wxVERTICAL);
  const int labelFlags = wxALIGN_CENTER_VERTICAL | wxALL;
  const int choiceFlags = wxGROW | wxALL;

  // Entry positions serve as condition type values: OnOK casts the selection to the enum and
  // SetCondition selects by it. Reordering one without the other would store the wrong type.
  const wxString types[] = {"DoF value > Param",  "DoF value < Param",   "DoF value >= Param",
                            "DoF value <= Param", "DoF chain is active", "DoF chain is inactive",
                            "Always true"};
  auto* typeRow = new wxBoxSizer(wxHORIZONTAL);
  typeRow->Add(rowLabel(this, "Type:"), 0, labelFlags, 5);
  m_typeChoice = new wxChoice(this, ID_CONDITION_TYPE, wxDefaultPosition, wxDefaultSize, 7, types,
                              0, wxDefaultValidator, "choice");
  m_typeChoice->SetSelection(0);
  typeRow->Add(m_typeChoice, 1, choiceFlags, 5);
  m_top->Add(typeRow, 0, wxGROW | wxALL, 5);

  m_chainRow = new wxBoxSizer(wxHORIZONTAL);
  m_chainRow->Add(rowLabel(this, "DoF Chain:"), 0, labelFlags, 5);
  m_chainChoice = new wxChoice(this, ID_CONDITION_CHAIN, wxDefaultPosition, wxDefaultSize, 0,
                               nullptr, 0, wxDefaultValidator, "choice");
  m_chainRow->Add(m_chainChoice, 1, choiceFlags, 5);
  m_top->Add(m_chainRow, 0, wxGROW | wxALL, 5);

  m_dofRow = new wxBoxSizer(wxHORIZONTAL);
  wxStaticText* dofLabel = rowLabel(this, "DoF:", wxALIGN_RIGHT);
  dofLabel->SetMinSize(wxSize(53, -1));
  m_dofRow->Add(dofLabel, 0, labelFlags, 5);
  m_dofChoice = new wxChoice(this, ID_CONDITION_DOF, wxDefaultPosition, wxDefaultSize, 0, nullptr,
                             0, wxDefaultValidator, "choice");
  m_dofRow->Add(m_dofChoice, 1, choiceFlags, 5);
  m_top->Add(m_dofRow, 0, wxGROW | wxALL, 5);

  auto* paramBox = new wxStaticBoxSizer(wxHORIZONTAL, this, "Parameter");
  m_paramBox = paramBox;
  m_minLabel = rowLabel(this, "0", wxALIGN_RIGHT);
  m_minLabel->SetMinSize(wxSize(40, -1));
  paramBox->Add(m_minLabel, 1, wxALIGN_CENTER_VERTICAL | wxALL, 5);
  m_slider = new wxSlider(this, ID_CONDITION_SLIDER, 50, 0, 100, wxDefaultPosition, wxDefaultSize,
                          wxSL_HORIZONTAL, wxDefaultValidator, "slider");
  paramBox->Add(m_slider, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
  m_maxLabel = rowLabel(this, "0");
  m_maxLabel->SetMinSize(wxSize(40, -1));
  paramBox->Add(m_maxLabel, 1, wxALIGN_CENTER_VERTICAL | wxALL, 5);
  m_paramField = new wxTextCtrl(this, ID_CONDITION_PARAM, wxEmptyString, wxDefaultPosition,
                                wxDefaultSize, 0, wxDefaultValidator, "text");
  m_paramField->SetMaxLength(9);
  m_paramField->SetMinSize(wxSize(70, -1));
  paramBox->Add(m_paramField, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
  m_top->Add(paramBox, 0, wxGROW | wxALL, 5);

  m_okButton = modeledits::AddOkCancel(this, m_top);
  SetSizer(m_top);
  Layout();
  Centre();
  // Bound on the button itself, and OnOK does not call Skip, so wx's own OK handling does not
  // close the dialog when the input is refused.
  m_okButton->Bind(wxEVT_BUTTON, &RuleConditionDialog::OnOK, this);

  fillChains(0);
  UpdateParameterRange();
}

RuleConditionDialog::~RuleConditionDialog() {
  // The button still exists here, since wx deletes child windows in the base class destructor.
  m_okButton->Unbind(wxEVT_BUTTON, &RuleConditionDialog::OnOK, this);
}

void RuleConditionDialog::fillChains(int index) {
  const std::vector<ObjectDofChain*> chains = ruledialogs::SceneChains();
  m_chainList.Clear();
  for (ObjectDofChain* chain : chains) m_chainList.Add(modeledits::FromModelName(chain->GetName()));
  m_chainChoice->Set(m_chainList);
  // ChainIndex gives -1 for a chain it does not find, which lands on the first one here. With
  // three chains, -1 or 3 becomes 0, and 2 stays.
  if (index < 0 || index >= static_cast<int>(chains.size())) index = 0;
  m_chain = chains.empty() ? nullptr : chains[index];
  if (m_chain) m_chainChoice->SetSelection(index);
  fillDofs(0);
}

void RuleConditionDialog::fillDofs(int index) {
  m_dofList.Clear();
  // Cleared first, so a missing chain or one without dofs leaves no dof from the earlier chain
  // behind.
  m_dof = nullptr;
  const unsigned count = m_chain ? m_chain->GetNumDof() : 0;
  for (unsigned j = 0; j < count; ++j)
    m_dofList.Add(modeledits::FromModelName(m_chain->GetDof(j)->GetName()));
  m_dofChoice->Set(m_dofList);
  if (count == 0) return;
  if (index < 0 || index >= static_cast<int>(count)) index = 0;
  m_dof = m_chain->GetDof(index);
  m_dofChoice->SetSelection(index);
}

void RuleConditionDialog::moveSlider(double value) {
  // Only the slider is clamped: the field keeps an out-of-range number as typed, and the field is
  // what OnOK reads.
  m_slider->SetValue(
      std::clamp(modeledits::SliderPosition(value), m_slider->GetMin(), m_slider->GetMax()));
}

void RuleConditionDialog::UpdateParameterRange() {
  // Without a dof the labels, slider and field keep what they showed before.
  if (!m_chain || !m_dof) return;
  const double min = m_dof->GetParam_rangeMin();
  const double max = m_dof->GetParam_rangeMax();
  m_minLabel->SetLabel(modeledits::FormatValue(min));
  m_maxLabel->SetLabel(modeledits::FormatValue(max));
  // A range the model does not order, or of one value, still gives the slider a range.
  int low = modeledits::SliderPosition(std::min(min, max));
  int high = modeledits::SliderPosition(std::max(min, max));
  // A range of 5 to 5 slider steps becomes 5 to 6. At INT_MAX the low end moves down instead,
  // because incrementing would overflow.
  if (low == high) {
    if (high < INT_MAX)
      ++high;
    else
      --low;
  }
  // The range is set before the value, because moveSlider clamps to the slider's current ends. The
  // value shown is the dof's present one.
  m_slider->SetRange(low, high);
  const double value = m_dof->GetValue();
  moveSlider(value);
  modeledits::ShowValue(m_paramField, value, true);
}

void RuleConditionDialog::OnParamSlider(wxCommandEvent&) {
  modeledits::ShowValue(m_paramField, m_slider->GetValue() / modeledits::kSliderScale, true);
}

void RuleConditionDialog::OnParamText(wxCommandEvent&) {
  // wxSlider::SetValue raises no slider event, so moving the slider from here does not rewrite the
  // text while the user is typing.
  moveSlider(modeledits::ReadNumber(m_paramField->GetValue(), 0.0));
}

void RuleConditionDialog::showRows(bool chain, bool dof) {
  m_top->Show(m_chainRow, chain, true);
  m_top->Show(m_dofRow, dof, true);
  m_top->Show(m_paramBox, dof, true);
}

void RuleConditionDialog::OnTypeChoice(wxCommandEvent&) {
  const int type = m_typeChoice->GetSelection();
  if (isComparison(type)) {
    showRows(true, true);
    // Choosing a type starts again at the first chain and dof, even if the earlier type was also a
    // comparison.
    fillChains(0);
    UpdateParameterRange();
  } else if (isChainTest(type)) {
    showRows(true, false);
    fillChains(0);
  } else {
    // Hiding the rows leaves m_chain and m_dof set, and OnOK still passes them along with the
    // type.
    showRows(false, false);
  }
  Layout();
  Refresh();
  m_top->Fit(this);
  m_top->SetSizeHints(this);
}

void RuleConditionDialog::OnDofChainChoice(wxCommandEvent&) {
  const int index = m_chainChoice->GetSelection();
  m_chain = index >= 0 && index < static_cast<int>(m_chainList.size())
                ? ruledialogs::SceneChains()[index]
                : nullptr;
  // The old dof belongs to the earlier chain, so the choice restarts at the new chain's first dof.
  fillDofs(0);
  UpdateParameterRange();
  Refresh();
}

void RuleConditionDialog::OnDofChoice(wxCommandEvent&) {
  const int index = m_dofChoice->GetSelection();
  if (m_chain && index >= 0 && index < static_cast<int>(m_chain->GetNumDof())) {
    m_dof = m_chain->GetDof(index);
    UpdateParameterRange();
  }
  Refresh();
}

void RuleConditionDialog::SetCondition(SceneModelRuleCondition* condition) {
  m_condition = condition;
  if (!condition) return;
  const int type = condition->GetType();
  m_typeChoice->SetSelection(type);
  // Element 0 is read as the chain for a chain test and as the dof for a comparison. A condition
  // without elements falls back to the first chain.
  KestrumNode* element = condition->GetNumElements() > 0 ? condition->GetElement(0) : nullptr;
  if (isChainTest(type)) {
    fillChains(ruledialogs::ChainIndex(element ? element->AsObjectDofChain() : nullptr));
    UpdateParameterRange();
  } else if (isComparison(type)) {
    ObjectDof* dof = element ? element->AsObjectDof() : nullptr;
    ObjectDofChain* chain = ruledialogs::ChainOfDof(dof);
    fillChains(ruledialogs::ChainIndex(chain));
    // fillChains falls back to the first chain when the dof's own chain is not listed; comparing
    // the two keeps a dof index from being applied to the wrong chain.
    if (dof && m_chain == chain) fillDofs(ruledialogs::DofIndex(chain, dof));
    UpdateParameterRange();
  }
}

void RuleConditionDialog::OnOK(wxCommandEvent&) {
  modeledits::ConditionInput input;
  input.type = static_cast<SceneModelRuleCondition::Type>(m_typeChoice->GetSelection());
  input.chain = m_chain;
  input.dof = m_dof;
  input.param = modeledits::ReadNumber(m_paramField->GetValue(), 0.0);
  // A non-empty result is the reason for refusal. m_condition is null unless SetCondition supplied
  // one, which marks the input as a new condition for m_rule.
  const wxString refused = modeledits::ApplyCondition(m_rule, m_condition, input);
  if (!refused.empty()) {
    modeledits::ShowError(this, refused);
    return;
  }
  modeledits::FinishDialog(this, wxID_OK);
}
