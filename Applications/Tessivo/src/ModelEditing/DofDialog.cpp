/*
 * Lays out the form for one dof of a chain, fills it from the model and hands the typed values
 * back through modeledits. SetChain has to come before ShowDof, because both write the position
 * fields and the values of an edited dof must win. From then on the fields hold the input until OK
 * reads them all in one go. A set m_dof means an edit, a null one a new dof, and only an edit that
 * changes the type asks the user first.
 */
#include "ModelEditing/DofDialog.h"

#include <wx/button.h>
#include <wx/choice.h>
#include <wx/gbsizer.h>
#include <wx/sizer.h>
#include <wx/statline.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "ModelEditing/EditingDialogs.h"
#include "ModelEditing/ModelEdits.h"
#include "Scene/MoveableObject.h"
#include "Scene/ObjectDof.h"
#include "Scene/ObjectDofChain.h"

namespace {

constexpr int kTypeChoiceId = 11000;

// Minimum and maximum size are equal, so the sizer can neither stretch nor shrink a field and the
// columns stay aligned.
wxTextCtrl* dofField(wxWindow* parent, const wxString& text) {
  wxTextCtrl* field =
      new wxTextCtrl(parent, wxID_ANY, text, wxDefaultPosition, wxSize(50, 20), wxTE_RIGHT);
  field->SetMinSize(wxSize(50, 20));
  field->SetMaxSize(wxSize(50, 20));
  return field;
}

void addAt(wxGridBagSizer* grid, wxWindow* window, int row, int column, int span = 1) {
  grid->Add(window, wxGBPosition(row, column), wxGBSpan(1, span), wxALIGN_CENTER | wxALL, 5);
}

}  // namespace

wxIMPLEMENT_CLASS(DofDialog, wxDialog);

wxBEGIN_EVENT_TABLE(DofDialog, wxDialog) EVT_CHOICE(kTypeChoiceId, DofDialog::OnTypeChoice)
    wxEND_EVENT_TABLE()

        DofDialog::DofDialog(wxWindow* parent, const wxString& title, const wxSize& size)
    : wxDialog(parent, wxID_ANY, title, wxDefaultPosition, size,
               wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX) {
  wxBoxSizer* top = new wxBoxSizer(wxVERTICAL);
  wxGridBagSizer* grid = new wxGridBagSizer;
  // The order must match the values of ObjectDof::DofType: ShowDof selects an entry by the dof's
  // type, and OnOK casts the selected index straight back to the enum.
  const wxString types[] = {"Rotational", "Translational"};
  m_typeChoice = new wxChoice(this, kTypeChoiceId, wxDefaultPosition, wxDefaultSize, 2, types);
  m_typeChoice->SetSelection(0);
  addAt(grid, new wxStaticText(this, wxID_ANY, "DoF Type:"), 0, 0);
  addAt(grid, m_typeChoice, 0, 1, 3);
  const char* const axes[] = {"X", "Y", "Z"};
  const char* const axisTexts[] = {"0", "1.0", "0"};
  // Column 0 is left to the captions, so axis i goes to column i + 1: for Y, i is 1 and its
  // heading, position and axis fields stand in column 2 of rows 1, 2 and 3.
  for (int i = 0; i < 3; ++i) {
    addAt(grid, new wxStaticText(this, wxID_ANY, axes[i]), 1, i + 1);
    m_position[i] = dofField(this, "0");
    addAt(grid, m_position[i], 2, i + 1);
    m_axis[i] = dofField(this, axisTexts[i]);
    addAt(grid, m_axis[i], 3, i + 1);
  }
  addAt(grid, new wxStaticText(this, wxID_ANY, "Absolute position(m):"), 2, 0);
  addAt(grid, new wxStaticText(this, wxID_ANY, "Axis:"), 3, 0);
  m_minLabel = new wxStaticText(this, wxID_ANY, "Range Min(deg):");
  m_maxLabel = new wxStaticText(this, wxID_ANY, "Range Max(deg):");
  m_rangeMin = dofField(this, "0");
  m_rangeMax = dofField(this, "0");
  m_resist = dofField(this, "0");
  m_velocity = dofField(this, "0");
  addAt(grid, m_minLabel, 4, 0);
  addAt(grid, m_rangeMin, 4, 1);
  addAt(grid, m_maxLabel, 4, 2);
  addAt(grid, m_rangeMax, 4, 3);
  addAt(grid, new wxStaticText(this, wxID_ANY, "Resistance Force(N):"), 5, 0);
  addAt(grid, m_resist, 5, 1);
  addAt(grid, new wxStaticText(this, wxID_ANY, "Spring Velocity(m/s):"), 6, 0);
  addAt(grid, m_velocity, 6, 1);
  grid->Add(new wxStaticLine(this), wxGBPosition(7, 0), wxGBSpan(1, 4), wxEXPAND | wxALL, 5);
  wxStdDialogButtonSizer* buttons = new wxStdDialogButtonSizer;
  m_okButton = new wxButton(this, wxID_OK);
  buttons->AddButton(m_okButton);
  buttons->AddButton(new wxButton(this, wxID_CANCEL));
  buttons->Realize();
  grid->Add(buttons, wxGBPosition(8, 0), wxGBSpan(1, 4), wxALIGN_CENTER | wxALL, 5);
  top->Add(grid, 1, wxEXPAND);
  // Fitting replaces the size passed to the constructor with the one the grid needs, so centring
  // comes after it.
  SetSizerAndFit(top);
  Centre();
  // Bound on the button itself, so OnOK handles the click before it can reach wxDialog's own OK
  // handling, which would close the dialog. That is what lets OnOK return early and leave it open.
  // Cancel keeps the standard handling.
  m_okButton->Bind(wxEVT_BUTTON, &DofDialog::OnOK, this);
}

// The button is deleted with the other children by the base class, after this body has run, so the
// handler is detached while the dialog is still whole.
DofDialog::~DofDialog() { m_okButton->Unbind(wxEVT_BUTTON, &DofDialog::OnOK, this); }

// A null chain, or one whose parent is no moveable object, is still stored but leaves the position
// fields as they were.
void DofDialog::SetChain(ObjectDofChain* chain) {
  m_chain = chain;
  KestrumNode* parent = chain ? chain->GetNodeParent() : nullptr;
  MoveableObject* start = parent ? parent->AsMoveableObject() : nullptr;
  if (!start) return;
  for (int i = 0; i < 3; ++i)
    m_position[i]->ChangeValue(modeledits::FormatValue(start->GetPosAbsPtr()[i]));
}

// Needs a dof that is not null. The range goes through ShownValue because its unit depends on the
// dof's type, while resistance and velocity are shown as stored.
void DofDialog::ShowDof(ObjectDof* dof) {
  m_dof = dof;
  // The place just behind the shown dof: for index 2 this gives 3.
  m_insertIndex = dof->GetIdx() + 1;
  m_typeChoice->SetSelection(dof->GetType());
  // Setting the selection from code sends no choice event, so OnTypeChoice does not run and the
  // labels have to be set here.
  setRangeLabels(dof->GetType());
  for (int i = 0; i < 3; ++i) {
    m_position[i]->ChangeValue(modeledits::FormatValue(dof->GetPosInitPtr()[i]));
    m_axis[i]->ChangeValue(modeledits::FormatValue(dof->GetAxisPtr()[i]));
  }
  m_rangeMin->ChangeValue(
      modeledits::FormatValue(modeledits::ShownValue(dof, dof->GetParam_rangeMin())));
  m_rangeMax->ChangeValue(
      modeledits::FormatValue(modeledits::ShownValue(dof, dof->GetParam_rangeMax())));
  m_resist->ChangeValue(modeledits::FormatValue(dof->GetParam_fResist()));
  m_velocity->ChangeValue(modeledits::FormatValue(dof->GetParam_velocMotor()));
}

void DofDialog::setRangeLabels(int type) {
  const bool rotational = type == ObjectDof::DT_Rotational;
  m_minLabel->SetLabel(rotational ? "Range Min(deg):" : "Range Min(m):");
  m_maxLabel->SetLabel(rotational ? "Range Max(deg):" : "Range Max(m):");
}

void DofDialog::OnTypeChoice(wxCommandEvent&) { setRangeLabels(m_typeChoice->GetSelection()); }

void DofDialog::OnOK(wxCommandEvent&) {
  modeledits::DofInput input;
  input.type = static_cast<ObjectDof::DofType>(m_typeChoice->GetSelection());
  // Each component falls back on its own, together giving the Y axis that the fields of a new
  // dialog show.
  const double axisFallback[3] = {0, 1, 0};
  for (int i = 0; i < 3; ++i) {
    input.position[i] = modeledits::ReadNumber(m_position[i]->GetValue());
    input.axis[i] = modeledits::ReadNumber(m_axis[i]->GetValue(), axisFallback[i]);
  }
  input.rangeMin = modeledits::ReadNumber(m_rangeMin->GetValue());
  // The fallback is slightly above zero, so an unreadable maximum does not collapse onto a minimum
  // of 0.
  input.rangeMax = modeledits::ReadNumber(m_rangeMax->GetValue(), 0.001);
  input.resist = modeledits::ReadNumber(m_resist->GetValue());
  input.velocity = modeledits::ReadNumber(m_velocity->GetValue());
  bool confirmed = false;
  // A new dof has no earlier type to lose, so it never asks; confirmed then stays false, as it
  // does for an edit that keeps the type.
  if (m_dof && m_dof->GetType() != input.type) {
    confirmed = TheAskUser().Message(this,
                                     "If you change the type of this DoF\nAll configurations "
                                     "will be deleted\n\nAre you sure you want to change it?",
                                     "Confirm type change", wxYES_NO) == wxID_YES;
    // A refused change leaves the dof as it is and the dialog open: applying the fields would
    // store a range typed in the other type's unit (metres or degrees) as this type's.
    if (!confirmed) return;
  }
  modeledits::ApplyDof(m_chain, m_dof, m_insertIndex, input, confirmed);
  // A confirmed type change replaces the dof, so the pointer is dropped once the edit is applied.
  m_dof = nullptr;
  modeledits::FinishDialog(this, wxID_OK);
}
