/*
 * Names a new POI set of the panel's object or renames an existing one. SetPoiSet, called before
 * the dialog is shown, selects renaming; without it OnOK creates a set. The object is asked from
 * the panel at each use, so the dialog keeps no pointer to it.
 */
#include "ModelEditing/PoiSetDialog.h"

#include <string>

#include <wx/button.h>
#include <wx/gbsizer.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>

#include "Foundation/KestrumNode.h"
#include "ModelEditing/PoiSetPanel.h"
#include "Scene/ObjectPoiSet.h"
#include "Scene/StaticObject.h"
#include "Shell/AskUser.h"

PoiSetDialog::PoiSetDialog(PoiSetPanel* panel, const wxString& title, const wxSize& size)
    : wxDialog(panel, wxID_ANY, title, wxDefaultPosition, size,
               wxCAPTION | wxSYSTEM_MENU | wxCLOSE_BOX | wxSTAY_ON_TOP | wxTAB_TRAVERSAL),
      m_panel(panel) {
  auto* top = new wxBoxSizer(wxVERTICAL);
  SetSizer(top);
  auto* grid = new wxGridBagSizer;
  grid->SetFlexibleDirection(wxBOTH);
  top->Add(grid, 1, wxEXPAND);
  grid->Add(new wxStaticText(this, wxID_STATIC, "Name:"), wxGBPosition(0, 0), wxDefaultSpan,
            wxALIGN_CENTER_VERTICAL | wxALL, 5);
  // Suggests the next number: an object named "arm" with two sets gives "arm_poiSet3". The number
  // comes from the count alone, so the name can already be in use; OnOK checks for that. Without
  // an object the field starts empty.
  wxString name;
  if (StaticObject* object = panel->GetObject())
    name = wxString::FromUTF8(object->GetName()) +
           wxString::Format("_poiSet%i", static_cast<int>(object->GetNumPoiSets()) + 1);
  m_nameField = new wxTextCtrl(this, wxID_ANY, name);
  grid->Add(m_nameField, wxGBPosition(0, 1), wxGBSpan(1, 3), wxEXPAND | wxALL, 5);
  auto* buttons = new wxStdDialogButtonSizer;
  buttons->AddButton(new wxButton(this, wxID_OK, "OK"));
  buttons->AddButton(new wxButton(this, wxID_CANCEL, "Cancel"));
  buttons->Realize();
  grid->Add(buttons, wxGBPosition(1, 1), wxGBSpan(1, 3), wxALL, 5);
  Bind(wxEVT_BUTTON, &PoiSetDialog::OnOK, this, wxID_OK);
  GetSizer()->Fit(this);
  GetSizer()->SetSizeHints(this);
  Centre();
}

PoiSetDialog::~PoiSetDialog() { Unbind(wxEVT_BUTTON, &PoiSetDialog::OnOK, this, wxID_OK); }

void PoiSetDialog::SetPoiSet(ObjectPoiSet* set) {
  m_set = set;
  if (set) m_nameField->SetValue(wxString::FromUTF8(set->GetName()));
}

void PoiSetDialog::OnOK(wxCommandEvent&) {
  StaticObject* object = m_panel->GetObject();
  if (object) {
    const std::string name = m_nameField->GetValue().utf8_string();
    const bool taken = object->GetPoiSet(name) != nullptr;
    // A set being renamed may keep its own name, which the lookup also finds; any other hit is
    // refused.
    if (taken && (!m_set || name != m_set->GetName())) {
      TheAskUser().Message(this, "A POI Set with this name\nalready exists", "Error",
                           wxOK | wxICON_ERROR);
      return;
    }
    if (m_set) {
      m_set->SetName(name);
    } else {
      object->AddPoiSet(new ObjectPoiSet(name));
      KestrumNode::CleanUp();
    }
  }
  // Clears the edit target, so another OK would create a set unless SetPoiSet is called again.
  m_set = nullptr;
  EndModal(wxID_OK);
}
