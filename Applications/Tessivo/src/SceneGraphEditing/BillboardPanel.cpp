/*
 * Shows the properties of one osg::Billboard and writes each edit back to it directly, with no OK
 * step. SetBillboard picks the object and loads the controls; from then on every control's handler
 * changes just its own property. The handlers test m_billboard first, so the panel can exist, and
 * receive events, with nothing selected. The six axis and normal fields share one array and one
 * write path, setComponent, while the rotation mode goes through the kModes table in both
 * directions.
 */
#include "SceneGraphEditing/BillboardPanel.h"

#include <wx/checkbox.h>
#include <wx/combobox.h>
#include <wx/sizer.h>
#include <wx/statbox.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <osg/Billboard>

#include "SceneGraphEditing/NodePanelHelpers.h"
#include "Shell/wxSceneFrame.h"

namespace {
// The combo's texts in its item order and the modes they stand for.
const struct {
  // Serves both as the item shown and as the key OnModeSelected looks up, so the texts must differ
  // from one another.
  const char* text;
  osg::Billboard::Mode mode;
} kModes[] = {{"Axial Rotation", osg::Billboard::AXIAL_ROT},
              {"Point Rotation World", osg::Billboard::POINT_ROT_WORLD},
              {"Point Rotation Eye", osg::Billboard::POINT_ROT_EYE}};
}  // namespace

BillboardPanel::BillboardPanel(wxWindow* parent, const wxString& caption, const wxSize& size)
    : wxPanel(parent, wxID_ANY, wxDefaultPosition, size, wxTAB_TRAVERSAL, "panel") {
  SetLabel(caption);
  CreateControls();
}

void BillboardPanel::CreateControls() {
  auto* top = new wxBoxSizer(wxVERTICAL);
  SetSizer(top);
  auto* title = new wxStaticText(this, wxID_STATIC, "BillboardPanel");
  title->SetFont(wxFont(12, wxFONTFAMILY_DEFAULT, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_BOLD));
  top->Add(title, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);

  auto* nameRow = new wxBoxSizer(wxHORIZONTAL);
  top->Add(nameRow, 0, wxALL, 5);
  nameRow->Add(new wxStaticText(this, wxID_STATIC, "Name"), 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
  // wxTE_PROCESS_ENTER is what makes the field send the Enter event bound below; typed text is not
  // applied until Enter is pressed.
  m_nameField = new wxTextCtrl(this, wxID_ANY, wxEmptyString, wxDefaultPosition, wxDefaultSize,
                               wxTE_PROCESS_ENTER);
  m_nameField->Bind(wxEVT_TEXT_ENTER, &BillboardPanel::OnNameEnter, this);
  nameRow->Add(m_nameField, 0, wxALL, 5);
  m_visibleCheck = new wxCheckBox(this, wxID_ANY, "Visible");
  m_visibleCheck->SetValue(true);
  m_visibleCheck->Bind(wxEVT_CHECKBOX, &BillboardPanel::OnVisible, this);
  nameRow->Add(m_visibleCheck, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);

  using Handler = void (BillboardPanel::*)(wxCommandEvent&);
  // Listed in the order of m_vectorFields: axis X, Y, Z at 0 to 2, normal X, Y, Z at 3 to 5.
  const Handler handlers[6] = {&BillboardPanel::OnAxisX,   &BillboardPanel::OnAxisY,
                               &BillboardPanel::OnAxisZ,   &BillboardPanel::OnNormalX,
                               &BillboardPanel::OnNormalY, &BillboardPanel::OnNormalZ};
  for (int group = 0; group < 2; ++group) {
    auto* box = new wxStaticBoxSizer(wxHORIZONTAL, this, group == 0 ? "Axis" : "Normal");
    top->Add(box, 0, wxALL, 5);
    const char* axes[] = {"X", "Y", "Z"};
    for (int i = 0; i < 3; ++i) {
      // For the normal's Z field group is 1 and i is 2, which gives index 5, window id 1006 and
      // the handler OnNormalZ.
      const int index = group * 3 + i;
      box->Add(new wxStaticText(this, wxID_STATIC, axes[i]), 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
      m_vectorFields[index] = new wxTextCtrl(this, 1001 + index, wxEmptyString, wxDefaultPosition,
                                             wxSize(50, -1), wxTE_PROCESS_ENTER);
      // Virtual handlers are reached through the object, as the table above lists them.
      const Handler handler = handlers[index];
      m_vectorFields[index]->Bind(wxEVT_TEXT_ENTER,
                                  [this, handler](wxCommandEvent& e) { (this->*handler)(e); });
      box->Add(m_vectorFields[index], 0, wxALL, 5);
    }
  }

  auto* modeRow = new wxBoxSizer(wxHORIZONTAL);
  top->Add(modeRow, 0, wxALL, 5);
  modeRow->Add(new wxStaticText(this, wxID_STATIC, "Mode"), 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
  wxArrayString texts;
  for (const auto& mode : kModes) texts.Add(mode.text);
  // Being read-only, the combo can only hold texts from kModes, which the lookup in OnModeSelected
  // relies on.
  m_modeChoice = new wxComboBox(this, wxID_ANY, kModes[0].text, wxDefaultPosition, wxDefaultSize,
                                texts, wxCB_READONLY);
  m_modeChoice->Bind(wxEVT_COMBOBOX, &BillboardPanel::OnModeSelected, this);
  modeRow->Add(m_modeChoice, 0, wxALL, 5);
}

// Filling the controls from code raises none of the events bound in CreateControls, so loading a
// billboard does not write back to it. With null the controls keep their former contents, but
// edits no longer have an effect.
void BillboardPanel::SetBillboard(osg::Billboard* billboard) {
  m_billboard = billboard;
  if (!billboard) return;
  // UTF-8 both ways, as the scene tree shows names, so that no name is lost in an 8-bit locale.
  m_nameField->SetValue(wxString::FromUTF8(billboard->getName()));
  // Any nonzero mask counts as visible, even if only some of its bits are set.
  m_visibleCheck->SetValue(billboard->getNodeMask() != 0);
  for (const auto& mode : kModes)
    if (mode.mode == billboard->getMode()) m_modeChoice->SetValue(mode.text);
  for (int i = 0; i < 3; ++i) {
    // Six decimals are shown, so 0.5 appears as "0.500000" and smaller digits are rounded away in
    // the display only.
    m_vectorFields[i]->SetValue(wxString::Format("%lf", double(billboard->getAxis()[i])));
    m_vectorFields[i + 3]->SetValue(wxString::Format("%lf", double(billboard->getNormal()[i])));
  }
}

void BillboardPanel::OnNameEnter(wxCommandEvent&) {
  if (!m_billboard) return;
  m_billboard->setName(m_nameField->GetValue().utf8_string());
  // The tree shows node names and has to be refreshed after a rename; without a scene frame the
  // name is still set.
  if (g_sceneFrame) g_sceneFrame->UpdateSceneTree();
}

void BillboardPanel::OnVisible(wxCommandEvent&) {
  if (m_billboard) m_billboard->setNodeMask(nodepanels::VisibleMask(m_visibleCheck->GetValue()));
}

// Applies one field to one component. For the normal's Y, axis is false and component is 1, so the
// text comes from field 3 + 1 = 4. Text that LeadingNumber does not accept changes nothing in the
// billboard.
void BillboardPanel::setComponent(bool axis, int component) {
  double value = 0.0;
  if (!m_billboard ||
      !nodepanels::LeadingNumber(m_vectorFields[(axis ? 0 : 3) + component]->GetValue(), value))
    return;
  // The vector is taken from the billboard and not from the other two fields, so their rounded
  // display, or text typed there without Enter, does not get into it.
  osg::Vec3 vector = axis ? m_billboard->getAxis() : m_billboard->getNormal();
  vector[component] = static_cast<float>(value);
  if (axis)
    m_billboard->setAxis(vector);
  else
    m_billboard->setNormal(vector);
}

// Each handler fixes the vector and component for its field; the order of the table in
// CreateControls ties them to the right one.
void BillboardPanel::OnAxisX(wxCommandEvent&) { setComponent(true, 0); }
void BillboardPanel::OnAxisY(wxCommandEvent&) { setComponent(true, 1); }
void BillboardPanel::OnAxisZ(wxCommandEvent&) { setComponent(true, 2); }
void BillboardPanel::OnNormalX(wxCommandEvent&) { setComponent(false, 0); }
void BillboardPanel::OnNormalY(wxCommandEvent&) { setComponent(false, 1); }
void BillboardPanel::OnNormalZ(wxCommandEvent&) { setComponent(false, 2); }

void BillboardPanel::OnModeSelected(wxCommandEvent&) {
  if (!m_billboard) return;
  // Compares the text shown with the table, the reverse of the lookup in SetBillboard; a text
  // without a match would leave the mode as it is.
  for (const auto& mode : kModes)
    if (m_modeChoice->GetValue() == mode.text) m_billboard->setMode(mode.mode);
}
