/*
 * Builds a small form for one point of interest and writes it to the scene model when OK is
 * pressed. The caller gives the set, and for an edit also the point, before the dialog is shown;
 * whether a point was given decides if OK changes it or makes a new one. Both cases then share the
 * same code, which writes name, position and radius and updates the object that owns the set.
 */
#include "ModelEditing/PoiDialog.h"

#include <string>

#include <wx/button.h>
#include <wx/gbsizer.h>
#include <wx/sizer.h>
#include <wx/statline.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <osg/Vec4d>

#include "Foundation/KestrumNode.h"
#include "Scene/MoveableObject.h"
#include "Scene/ObjectPoi.h"
#include "Scene/ObjectPoiSet.h"
#include "Scene/StaticObject.h"
#include "SceneGraphEditing/NodePanelHelpers.h"
#include "Shell/AskUser.h"

namespace {
// A right-aligned number field of at most seven characters.
wxTextCtrl* PoiNumberField(wxWindow* parent, const wxString& text, const wxSize& size) {
  auto* field = new wxTextCtrl(parent, wxID_ANY, text, wxDefaultPosition, size, wxTE_RIGHT);
  field->SetMaxLength(7);
  return field;
}
}  // namespace

PoiDialog::PoiDialog(wxWindow* parent, const wxString& title, const wxSize& size)
    : wxDialog(parent, wxID_ANY, title, wxDefaultPosition, size,
               wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxSTAY_ON_TOP | wxTAB_TRAVERSAL) {
  auto* top = new wxBoxSizer(wxVERTICAL);
  SetSizer(top);
  auto* grid = new wxGridBagSizer;
  grid->SetFlexibleDirection(wxBOTH);
  top->Add(grid, 1, wxEXPAND);
  const int border = wxALL;
  grid->Add(new wxStaticText(this, wxID_STATIC, "Name:"), wxGBPosition(0, 0), wxDefaultSpan, border,
            5);
  m_nameField = new wxTextCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxSize(150, 20));
  grid->Add(m_nameField, wxGBPosition(0, 1), wxGBSpan(1, 4), border, 5);
  const char* axes[] = {"X", "Y", "Z"};
  // Each axis letter stands in row 1 above its field in row 2, in columns 2 to 4.
  for (int i = 0; i < 3; ++i) {
    grid->Add(new wxStaticText(this, wxID_STATIC, axes[i]), wxGBPosition(1, 2 + i), wxDefaultSpan,
              wxALIGN_CENTER_HORIZONTAL | border, 5);
    m_values[i] = PoiNumberField(this, "0", wxSize(50, -1));
    grid->Add(m_values[i], wxGBPosition(2, 2 + i), wxDefaultSpan, border, 5);
  }
  grid->Add(new wxStaticText(this, wxID_STATIC, "Relative position:"), wxGBPosition(2, 0),
            wxGBSpan(1, 2), border, 5);
  grid->Add(new wxStaticText(this, wxID_STATIC, "Influence Radius:"), wxGBPosition(3, 0),
            wxDefaultSpan, border, 5);
  m_values[3] = PoiNumberField(this, "0.01", wxSize(40, -1));
  grid->Add(m_values[3], wxGBPosition(3, 1), wxGBSpan(1, 5), border, 5);
  grid->Add(new wxStaticLine(this, wxID_STATIC), wxGBPosition(4, 0), wxGBSpan(1, 5),
            wxEXPAND | border, 5);
  auto* buttons = new wxStdDialogButtonSizer;
  buttons->AddButton(new wxButton(this, wxID_OK, "OK"));
  buttons->AddButton(new wxButton(this, wxID_CANCEL, "Cancel"));
  buttons->Realize();
  grid->Add(buttons, wxGBPosition(5, 0), wxGBSpan(1, 5), border, 5);
  // OnOK does not skip the event, so wxDialog's own OK handling does not run and the dialog stays
  // open until OnOK calls EndModal. Cancel keeps the standard behaviour.
  Bind(wxEVT_BUTTON, &PoiDialog::OnOK, this, wxID_OK);
  // Fit replaces the size passed to the constructor with the one the controls need, and the next
  // call makes that the minimum.
  GetSizer()->Fit(this);
  GetSizer()->SetSizeHints(this);
  Centre();
}

PoiDialog::~PoiDialog() { Unbind(wxEVT_BUTTON, &PoiDialog::OnOK, this, wxID_OK); }

// Only the name is filled in here; the number fields keep their texts, and OK writes whatever they
// show. A null point means that OK makes a new one.
void PoiDialog::SetPoi(ObjectPoi* poi) {
  m_poi = poi;
  if (!poi) return;
  m_nameField->SetValue(wxString::FromUTF8(poi->GetName()));
  m_nameField->Disable();
}

void PoiDialog::OnOK(wxCommandEvent&) {
  const std::string name = m_nameField->GetValue().utf8_string();
  const bool taken = m_set && m_set->GetPoi(name) != nullptr;
  // An edited point finds itself under its own name, which must not count as a clash.
  if (taken && (!m_poi || name != m_poi->GetName())) {
    TheAskUser().Message(this, "A POI with this name\nalready exists", "Error",
                         wxOK | wxICON_ERROR);
    return;
  }
  ObjectPoi* poi = m_poi;
  if (!poi) {
    // Without a set nothing would own a new point, so none is made and the dialog stays open.
    if (!m_set) return;
    double origin[3] = {0.0, 0.0, 0.0};
    poi = new ObjectPoi(name, origin, osg::Vec4d(1.0, 1.0, 0.0, 0.5), 0.02);
    double radius = 0.01;
    poi->SetAttribute(ObjectPoi::A_Radius, &radius);
    m_set->AddPoi(poi);
    KestrumNode::CleanUp();
  }
  // Start values stand for fields without a leading number.
  double values[4] = {0.0, 0.0, 0.0, 0.01};
  for (int i = 0; i < 4; ++i) {
    nodepanels::LeadingNumber(m_values[i]->GetValue(), values[i]);
  }
  poi->SetName(name);
  // The array begins with x, y and z, so it serves as the position as it stands; the radius sits
  // behind them at index 3.
  poi->SetRelPos(values);
  poi->SetAttribute(ObjectPoi::A_Radius, &values[3]);
  // The update comes after all the writes, so the owning object is refreshed with the final
  // position and radius.
  KestrumNode* owner = m_set ? m_set->GetNodeParent() : nullptr;
  if (owner) {
    if (MoveableObject* moveable = owner->AsMoveableObject())
      moveable->Update();
    else if (StaticObject* object = owner->AsStaticObject())
      object->Update();
  }
  // Forgets the point, so a later OK without another SetPoi call takes the path for a new one.
  m_poi = nullptr;
  EndModal(wxID_OK);
}
