/*
 * Edits one number per dof through a slider and a text field that follow each other, and passes
 * the numbers to the model on OK. The text fields decide: OnOK reads them and not the sliders. The
 * constructor uses its chain to build the rows but does not store it, so m_chain has to be set
 * afterwards, by the opener for a new configuration or by LoadConfiguration for an existing one.
 * While m_chain is null, OK closes the dialog and writes nothing.
 */
#include "ModelEditing/ConfigDialog.h"

#include <algorithm>
#include <vector>

#include <wx/button.h>
#include <wx/sizer.h>
#include <wx/slider.h>
#include <wx/statbox.h>
#include <wx/statline.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "ModelEditing/EditingDialogs.h"
#include "ModelEditing/ModelEdits.h"
#include "Scene/ObjectConfiguration.h"
#include "Scene/ObjectDof.h"
#include "Scene/ObjectDofChain.h"

namespace {

// A control's id is its base plus its row, so the handlers get the row by subtraction: 16001 is
// the text field of row 1. The event table has one entry per row and must grow with kRows.
constexpr int kSliderId = 15000;
constexpr int kValueId = 16000;

}  // namespace

wxIMPLEMENT_CLASS(ConfigDialog, wxDialog);

wxBEGIN_EVENT_TABLE(ConfigDialog, wxDialog) EVT_SLIDER(kSliderId, ConfigDialog::OnSliderUpdated)
    EVT_SLIDER(kSliderId + 1, ConfigDialog::OnSliderUpdated)
        EVT_SLIDER(kSliderId + 2, ConfigDialog::OnSliderUpdated)
            EVT_TEXT(kValueId, ConfigDialog::OnValueTextUpdated)
                EVT_TEXT(kValueId + 1, ConfigDialog::OnValueTextUpdated)
                    EVT_TEXT(kValueId + 2, ConfigDialog::OnValueTextUpdated) wxEND_EVENT_TABLE()

                        ConfigDialog::ConfigDialog(wxWindow* parent, ObjectDofChain* chain,
                                                   const wxString& title)
    : wxDialog(parent, wxID_ANY, title, wxDefaultPosition, wxDefaultSize,
               wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX) {
  wxBoxSizer* top = new wxBoxSizer(wxVERTICAL);
  wxBoxSizer* nameRow = new wxBoxSizer(wxHORIZONTAL);
  nameRow->Add(
      new wxStaticText(this, wxID_ANY, "Name:", wxDefaultPosition, wxDefaultSize, wxALIGN_RIGHT), 0,
      wxALIGN_CENTER | wxALL, 5);
  m_name = new wxTextCtrl(this, wxID_ANY);
  m_name->SetMinSize(wxSize(150, -1));
  m_name->SetMaxSize(wxSize(150, -1));
  nameRow->Add(m_name, 0, wxALIGN_CENTER | wxALL, 5);
  top->Add(nameRow, 0, wxALIGN_CENTER);
  // A null chain gives a dialog without rows.
  const unsigned numDofs = chain ? chain->GetNumDof() : 0;
  for (unsigned i = 0; i < numDofs && i < kRows; ++i) {
    ObjectDof* dof = chain->GetDof(i);
    const double min = modeledits::ShownValue(dof, dof->GetParam_rangeMin());
    const double max = modeledits::ShownValue(dof, dof->GetParam_rangeMax());
    const double value = modeledits::ShownValue(dof, dof->GetValue());
    wxStaticBoxSizer* box =
        new wxStaticBoxSizer(wxVERTICAL, this, "DoF " + modeledits::FromModelName(dof->GetName()));
    wxBoxSizer* row = new wxBoxSizer(wxHORIZONTAL);
    wxStaticText* minText = new wxStaticText(this, wxID_ANY, modeledits::FormatValue(min));
    minText->SetMinSize(wxSize(50, -1));
    const int lo = modeledits::SliderPosition(min);
    // std::clamp needs lo <= hi. If the range is reversed, say positions 100 and 40, hi is raised
    // to 100 and the slider has a single position.
    const int hi = std::max(lo, modeledits::SliderPosition(max));
    m_sliders[i] = new wxSlider(this, kSliderId + i,
                                std::clamp(modeledits::SliderPosition(value), lo, hi), lo, hi);
    m_sliders[i]->SetMinSize(wxSize(100, -1));
    m_sliders[i]->SetMaxSize(wxSize(100, -1));
    wxStaticText* maxText = new wxStaticText(this, wxID_ANY, modeledits::FormatValue(max));
    maxText->SetMinSize(wxSize(50, -1));
    m_values[i] = new wxTextCtrl(this, kValueId + i, wxEmptyString, wxDefaultPosition,
                                 wxSize(60, 22), wxTE_RIGHT);
    m_values[i]->SetMaxLength(9);
    m_values[i]->SetMinSize(wxSize(60, 22));
    m_values[i]->SetMaxSize(wxSize(60, 22));
    modeledits::ShowValue(m_values[i], value);
    // The casts give the braced list one element type. Its order is the order on screen, from left
    // to right.
    for (wxWindow* control : {static_cast<wxWindow*>(minText), static_cast<wxWindow*>(m_sliders[i]),
                              static_cast<wxWindow*>(maxText), static_cast<wxWindow*>(m_values[i])})
      row->Add(control, 0, wxALIGN_CENTER | wxALL, 5);
    box->Add(row, 0, wxALIGN_CENTER | wxALL, 5);
    top->Add(box, 0, wxEXPAND | wxALL, 5);
  }
  top->Add(new wxStaticLine(this), 0, wxEXPAND | wxALL, 5);
  wxBoxSizer* buttons = new wxBoxSizer(wxHORIZONTAL);
  m_okButton = new wxButton(this, wxID_OK, "OK");
  buttons->Add(m_okButton, 0, wxALL, 5);
  buttons->Add(new wxButton(this, wxID_CANCEL, "Cancel"), 0, wxALL, 5);
  top->Add(buttons, 0, wxALIGN_CENTER);
  SetSizerAndFit(top);
  Centre();
  // Replaces the fitted size by one that grows with the dofs: two of them give 320 by 260.
  SetSize(320, 75 * static_cast<int>(numDofs) + 110);
  // OnOK does not skip the event, so wxDialog's own handling of the OK button does not run, and a
  // refused entry can leave the dialog open.
  m_okButton->Bind(wxEVT_BUTTON, &ConfigDialog::OnOK, this);
}

// The button is still alive here, since wx deletes child windows later, in the base class
// destructor.
ConfigDialog::~ConfigDialog() { m_okButton->Unbind(wxEVT_BUTTON, &ConfigDialog::OnOK, this); }

void ConfigDialog::OnSliderUpdated(wxCommandEvent& event) {
  const int row = event.GetId() - kSliderId;
  if (row < 0 || row >= kRows || !m_sliders[row]) return;
  modeledits::ShowValue(m_values[row], m_sliders[row]->GetValue() / modeledits::kSliderScale, true);
}

void ConfigDialog::OnValueTextUpdated(wxCommandEvent& event) {
  const int row = event.GetId() - kValueId;
  if (row < 0 || row >= kRows || !m_sliders[row]) return;
  // Setting a slider in code sends no slider event, so the two handlers do not trigger each other
  // in a circle. The typed text stays as it is, even where the slider cannot follow it.
  m_sliders[row]->SetValue(
      modeledits::SliderPosition(modeledits::ReadNumber(m_values[row]->GetValue())));
}

void ConfigDialog::LoadConfiguration(ObjectConfiguration* configuration) {
  m_configuration = configuration;
  m_name->ChangeValue(modeledits::FromModelName(configuration->GetId()));
  // The chain comes from the configuration's parent in the model, not from the constructor's
  // argument. A configuration outside a chain leaves m_chain null.
  KestrumNode* parent = configuration->GetNodeParent();
  m_chain = parent ? parent->AsObjectDofChain() : nullptr;
  if (!m_chain) return;
  for (unsigned i = 0; i < m_chain->GetNumDof() && i < kRows; ++i) {
    // The rows were built for the constructor's chain; if that one had fewer dofs, or was null,
    // some fields do not exist.
    if (!m_values[i]) continue;
    modeledits::ShowValue(
        m_values[i], modeledits::ShownValue(m_chain->GetDof(i), configuration->GetValue(i)), true);
  }
}

void ConfigDialog::OnOK(wxCommandEvent&) {
  if (m_chain) {
    std::vector<double> shown;
    // Stops at the first missing row instead of skipping it, so that entry i of the list stays the
    // value of dof i.
    for (unsigned i = 0; i < m_chain->GetNumDof() && i < kRows && m_values[i]; ++i)
      shown.push_back(modeledits::ReadNumber(m_values[i]->GetValue()));
    // m_configuration is still null if LoadConfiguration was not called, which is the case for a
    // new configuration.
    const wxString refusal = modeledits::ApplyConfiguration(
        m_chain, m_configuration, modeledits::ToModelName(m_name->GetValue()), shown);
    if (!refusal.empty()) {
      modeledits::ShowError(this, refusal);
      return;
    }
  }
  // DofChainPanel keeps the dialog object after it closes, so the pointer is dropped rather than
  // held while the model changes.
  m_configuration = nullptr;
  modeledits::FinishDialog(this, wxID_OK);
}
