/*
 * Builds the controls of the mesh reduction dialog and turns their state into a configured
 * simplifier. The constructor creates the window, fills it and then fits it, in that order, since
 * the fit needs the sizer that the filling step installs. MakeSimplifier reads the controls at the
 * moment it is called and changes none of them, so each call gives a fresh, independent
 * simplifier.
 */
#include "SceneGraphEditing/MeshReducerDlg.h"

#include <cstdlib>

#include <wx/button.h>
#include <wx/checkbox.h>
#include <wx/sizer.h>
#include <wx/slider.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <osgUtil/Simplifier>

#include "SceneGraphEditing/DialogHelpers.h"

namespace {

// The leading decimal number of a field's text; false when the text does not begin with one.
bool leadingNumber(const wxTextCtrl* field, float& value) {
  const std::string text = field->GetValue().utf8_string();
  if (text.empty()) return false;
  char* end = nullptr;
  // Parsing skips leading white space and stops at the first character that cannot belong to the
  // number: "0.5 m" gives 0.5, while "m 0.5" converts nothing, leaves end at the start of the text
  // and is refused below.
  const double number = std::strtod(text.c_str(), &end);
  if (end == text.c_str()) return false;
  value = static_cast<float>(number);
  return true;
}

// One row of the "Optional" box: a label and a field that stretches.
wxTextCtrl* addLimitRow(wxWindow* parent, wxSizer* box, const char* label, wxStaticText*& text) {
  wxBoxSizer* row = new wxBoxSizer(wxHORIZONTAL);
  box->Add(row, 0, wxEXPAND | wxALL, 5);
  // The label arrives untranslated and is translated here; the new text control goes back to the
  // caller through the reference, the field as the return value.
  text = new wxStaticText(parent, wxID_ANY, wxGetTranslation(label));
  row->Add(text, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
  wxTextCtrl* field = new wxTextCtrl(parent, wxID_ANY, wxEmptyString);
  row->Add(field, 1, wxALIGN_CENTER_VERTICAL | wxALL, 5);
  return field;
}

}  // namespace

MeshReducerDlg::MeshReducerDlg(wxWindow* parent, const wxString& title) {
  wxDialog::Create(parent, wxID_ANY, title, wxDefaultPosition, wxDefaultSize,
                   wxDEFAULT_DIALOG_STYLE, "dialog");
  CreateControls();
  GetSizer()->Fit(this);
}

void MeshReducerDlg::CreateControls() {
  wxBoxSizer* top = new wxBoxSizer(wxVERTICAL);
  SetSizer(top);
  m_title = new wxStaticText(this, wxID_ANY, wxGetTranslation("Mesh Reduction Tool"));
  m_title->SetFont(wxFont(16, wxFONTFAMILY_DEFAULT, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL));
  top->Add(m_title, 0, wxALIGN_LEFT | wxALL, 5);
  m_ratioSlider = new wxSlider(this, wxID_ANY, 50, 0, 100, wxDefaultPosition, wxSize(200, -1),
                               wxSL_HORIZONTAL | wxSL_LABELS);
  top->Add(m_ratioSlider, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);
  m_ratioLabel = new wxStaticText(this, wxID_ANY, wxGetTranslation("% of orginal Mesh"));
  top->Add(m_ratioLabel, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);
  m_smoothCheck = new wxCheckBox(this, wxID_ANY, wxGetTranslation("Smooth"));
  m_smoothCheck->SetValue(true);
  top->Add(m_smoothCheck, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);

  wxStaticBoxSizer* optional = new wxStaticBoxSizer(
      new wxStaticBox(this, wxID_ANY, wxGetTranslation("Optional")), wxVERTICAL);
  top->Add(optional, 1, wxEXPAND | wxALL, 5);
  m_maxErrorField = addLimitRow(this, optional, "Max Error", m_errorLabel);
  m_maxLengthField = addLimitRow(this, optional, "Max Length", m_lengthLabel);

  // The helper sets m_okButton, so it has to run before the Bind below uses that pointer.
  m_buttonSizer = scenedialogs::MakeOkCancelSizer(this, m_okButton, m_cancelButton);
  top->Add(m_buttonSizer, 1, wxEXPAND | wxALL, 5);
  // The click goes on to the dialog's own OK processing, which ends it with wxID_OK.
  m_okButton->Bind(wxEVT_BUTTON, [](wxCommandEvent& event) { event.Skip(); });
}

osg::ref_ptr<osgUtil::Simplifier> MeshReducerDlg::MakeSimplifier() const {
  osg::ref_ptr<osgUtil::Simplifier> simplifier = new osgUtil::Simplifier;
  // The slider holds whole percents from 0 to 100 and the simplifier takes a fraction: the initial
  // 50 becomes 0.5.
  simplifier->setSampleRatio(static_cast<float>(m_ratioSlider->GetValue()) / 100.0f);
  // One variable serves both fields: it is passed on only right after a successful read, so a
  // number from the error field cannot end up as the length.
  float limit = 0.0f;
  if (leadingNumber(m_maxErrorField, limit)) simplifier->setMaximumError(limit);
  if (leadingNumber(m_maxLengthField, limit)) simplifier->setMaximumLength(limit);
  simplifier->setSmoothing(m_smoothCheck->GetValue());
  return simplifier;
}
