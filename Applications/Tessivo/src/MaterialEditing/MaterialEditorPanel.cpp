/*
 * Edits the four colours of a material, one row each, through number fields, a colour picker and a
 * shared transparency slider. The material is the single source of truth: the slider and Apply
 * write to it and then call SetMaterial again, which refills all controls from what it now holds.
 * A picker writes its row directly and updates that row's red, green and blue fields itself.
 * Without a material the handlers do nothing.
 */
#include "MaterialEditing/MaterialEditorPanel.h"

#include <algorithm>

#include <wx/button.h>
#include <wx/clrpicker.h>
#include <wx/intl.h>
#include <wx/sizer.h>
#include <wx/slider.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <osg/Material>

#include "SceneGraphEditing/NodePanelHelpers.h"

namespace {

// These ids share one range with the field ids below, so a new control needs a number that neither
// list uses.
enum {
  ID_MATERIAL_PANEL = 10000,
  ID_MATERIAL_SLIDER = 10005,
  ID_AMBIENT_PICKER = 10002,
  ID_DIFFUSE_PICKER = 10009,
  ID_SPECULAR_PICKER = 10013,
  ID_EMISSIVE_PICKER = 10017,
};

// Field ids per row: red, green, blue, alpha.
constexpr int kFieldIds[MaterialEditorPanel::RowCount][4] = {{10006, 10007, 10001, 10020},
                                                             {10003, 10004, 10008, 10021},
                                                             {10010, 10011, 10012, 10022},
                                                             {10014, 10015, 10016, 10023}};
// Indexed by row, like the field ids and labels. The order must match the row constants, because
// the event table ties each picker id to a handler with a fixed row.
constexpr int kPickerIds[MaterialEditorPanel::RowCount] = {ID_AMBIENT_PICKER, ID_DIFFUSE_PICKER,
                                                           ID_SPECULAR_PICKER, ID_EMISSIVE_PICKER};
const char* const kRowLabels[MaterialEditorPanel::RowCount] = {"Ambient", "Diffuse", "Specular",
                                                               "Emissive"};
// Writing through this value gives the front and back faces the same colour.
constexpr osg::Material::Face kBothFaces = osg::Material::FRONT_AND_BACK;

// The default branch serves the emissive row. The cases must pair with those of setRowColour,
// since OnApply reads a row here and writes it back there.
osg::Vec4 rowColour(const osg::Material& material, int row) {
  switch (row) {
    case MaterialEditorPanel::Ambient:
      return material.getAmbient(kBothFaces);
    case MaterialEditorPanel::Diffuse:
      return material.getDiffuse(kBothFaces);
    case MaterialEditorPanel::Specular:
      return material.getSpecular(kBothFaces);
    default:
      return material.getEmission(kBothFaces);
  }
}

void setRowColour(osg::Material& material, int row, const osg::Vec4& colour) {
  switch (row) {
    case MaterialEditorPanel::Ambient:
      material.setAmbient(kBothFaces, colour);
      break;
    case MaterialEditorPanel::Diffuse:
      material.setDiffuse(kBothFaces, colour);
      break;
    case MaterialEditorPanel::Specular:
      material.setSpecular(kBothFaces, colour);
      break;
    default:
      material.setEmission(kBothFaces, colour);
      break;
  }
}

}  // namespace

wxIMPLEMENT_DYNAMIC_CLASS(MaterialEditorPanel, wxPanel);

// clang-format off
wxBEGIN_EVENT_TABLE(MaterialEditorPanel, wxPanel)
  EVT_COLOURPICKER_CHANGED(ID_AMBIENT_PICKER, MaterialEditorPanel::OnAmbientColourChanged)
  EVT_COLOURPICKER_CHANGED(ID_DIFFUSE_PICKER, MaterialEditorPanel::OnDiffuseColourChanged)
  EVT_COLOURPICKER_CHANGED(ID_SPECULAR_PICKER, MaterialEditorPanel::OnSpecularColourChanged)
  EVT_COLOURPICKER_CHANGED(ID_EMISSIVE_PICKER, MaterialEditorPanel::OnEmissiveColourChanged)
  EVT_SLIDER(ID_MATERIAL_SLIDER, MaterialEditorPanel::OnTransparencySlider)
  EVT_BUTTON(wxID_APPLY, MaterialEditorPanel::OnApply)
wxEND_EVENT_TABLE()
    // clang-format on

    MaterialEditorPanel::MaterialEditorPanel(wxWindow* parent, const wxPoint& position,
                                             const wxSize& size)
    : wxPanel() {
  SetExtraStyle(wxWS_EX_BLOCK_EVENTS);
  // The window must exist before CreateControls adds children to it, and the sizer used below
  // exists only after CreateControls has set it.
  Create(parent, ID_MATERIAL_PANEL, position, size, wxTAB_TRAVERSAL, "panel");
  CreateControls();
  GetSizer()->Fit(this);
  GetSizer()->SetSizeHints(this);
  Centre();
}

void MaterialEditorPanel::CreateControls() {
  auto* top = new wxBoxSizer(wxVERTICAL);
  SetSizer(top);
  // Six columns: the label, four component fields and the picker. A control added to a row needs a
  // higher count here, or the grid wraps in the wrong place.
  auto* grid = new wxFlexGridSizer(RowCount, 6, 0, 0);
  top->Add(grid, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);
  const char* const tips[3] = {"Red", "Green", "Blue"};
  for (int row = 0; row < RowCount; ++row) {
    grid->Add(new wxStaticText(this, wxID_STATIC, wxGetTranslation(kRowLabels[row])), 0,
              wxALIGN_CENTER_VERTICAL | wxALL, 5);
    for (int c = 0; c < 4; ++c) {
      m_fields[row][c] =
          new wxTextCtrl(this, kFieldIds[row][c], wxEmptyString, wxDefaultPosition, wxSize(40, -1));
      // Only the first row's colour fields carry tips, as headings for the columns beneath them;
      // alpha has none, hence the limit of 3.
      if (row == Ambient && c < 3) m_fields[row][c]->SetToolTip(wxGetTranslation(tips[c]));
      grid->Add(m_fields[row][c], 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
    }
    m_pickers[row] = new wxColourPickerCtrl(this, kPickerIds[row], wxColour(0, 0, 0, 255),
                                            wxDefaultPosition, wxSize(44, -1));
    grid->Add(m_pickers[row], 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
  }
  auto* sliderRow = new wxBoxSizer(wxHORIZONTAL);
  top->Add(sliderRow, 0, wxALIGN_CENTER_HORIZONTAL);
  sliderRow->Add(new wxStaticText(this, wxID_STATIC, _("Opaque")), 0, wxALIGN_CENTER_VERTICAL);
  m_slider = new wxSlider(this, ID_MATERIAL_SLIDER, 0, 0, 100, wxDefaultPosition, wxSize(150, -1),
                          wxSL_HORIZONTAL);
  sliderRow->Add(m_slider, 0, wxALIGN_CENTER_VERTICAL);
  sliderRow->Add(new wxStaticText(this, wxID_STATIC, _("Transparent")), 0, wxALIGN_CENTER_VERTICAL);
  top->Add(new wxButton(this, wxID_APPLY, _("Apply")), 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);
}

// Two decimals are kept, so 0.503 is shown as 0.50, and that is the value OnApply reads back from
// the field.
wxString MaterialEditorPanel::FormatComponent(float value) {
  return wxString::Format("%1.2f", static_cast<double>(value));
}

// The result starts as the fallback, so text from which no number is stored gives the fallback
// unchanged.
double MaterialEditorPanel::ParseComponent(const wxString& text, double fallback) {
  double value = fallback;
  nodepanels::LeadingNumber(text, value);
  return value;
}

unsigned char MaterialEditorPanel::ChannelFromComponent(float value) {
  // Typed components may lie outside 0 to 1 (or be no number); the swatch shows the nearest.
  const double scaled = static_cast<double>(value) * 255.0;
  // Written as a negated comparison so that a NaN, for which every comparison is false, also ends
  // here and never reaches the cast, where it would be undefined behaviour.
  if (!(scaled > 0.0)) return 0;
  if (scaled >= 255.0) return 255;
  // The fraction is dropped: 0.5 gives 127.5 and so 127.
  return static_cast<unsigned char>(scaled);
}

// Inverse of the division in OnTransparencySlider: alpha 0.25 gives 75. Adding 0.5 before the cast
// rounds to the nearest step; without it, a product just below a whole number through float error
// would move the slider back one step when the controls are refilled.
int MaterialEditorPanel::SliderFromAlpha(float alpha) {
  const float product = (1.0f - alpha) * 100.0f;
  const float rounded = product + 0.5f;
  // Catches NaN as well as alphas above 1, in the same way as ChannelFromComponent.
  if (!(rounded > 0.0f)) return 0;
  if (rounded >= 100.0f) return 100;
  return static_cast<int>(rounded);
}

// Also serves as the refresh after each write by the slider or Apply. With a null material the
// pointers are stored but the controls keep their last contents.
void MaterialEditorPanel::SetMaterial(osg::Material* material, osg::StateSet* stateSet) {
  m_material = material;
  m_stateSet = stateSet;
  if (!m_material) return;
  for (int row = 0; row < RowCount; ++row) {
    const osg::Vec4 colour = rowColour(*m_material, row);
    // ChangeValue sends no text event, unlike SetValue, so filling the fields does not look like
    // typing.
    for (int c = 0; c < 4; ++c) m_fields[row][c]->ChangeValue(FormatComponent(colour[c]));
    m_pickers[row]->SetColour(
        wxColour(ChannelFromComponent(colour.r()), ChannelFromComponent(colour.g()),
                 ChannelFromComponent(colour.b()), ChannelFromComponent(colour.a())));
    // One slider stands for four alphas, which Apply can make different; the ambient one decides
    // its position.
    if (row == Ambient) m_slider->SetValue(SliderFromAlpha(colour.a()));
  }
}

void MaterialEditorPanel::colourPicked(int row, const wxColourPickerEvent& event) {
  if (!m_material) return;
  const wxColour picked = event.GetColour();
  // Channels of 0 to 255 become components of 0 to 1. The material gets the full value and the
  // field the rounded one: 128 is stored as about 0.502 and shown as 0.50.
  const float rgb[3] = {picked.Red() / 255.0f, picked.Green() / 255.0f, picked.Blue() / 255.0f};
  for (int c = 0; c < 3; ++c) m_fields[row][c]->ChangeValue(FormatComponent(rgb[c]));
  setRowColour(*m_material, row, osg::Vec4(rgb[0], rgb[1], rgb[2], 1.0f));
}

// This and the next three handlers exist to supply the row, which the shared colourPicked cannot
// tell from the event it is given.
void MaterialEditorPanel::OnAmbientColourChanged(wxColourPickerEvent& event) {
  colourPicked(Ambient, event);
}

void MaterialEditorPanel::OnDiffuseColourChanged(wxColourPickerEvent& event) {
  colourPicked(Diffuse, event);
}

void MaterialEditorPanel::OnSpecularColourChanged(wxColourPickerEvent& event) {
  colourPicked(Specular, event);
}

void MaterialEditorPanel::OnEmissiveColourChanged(wxColourPickerEvent& event) {
  colourPicked(Emissive, event);
}

void MaterialEditorPanel::OnTransparencySlider(wxCommandEvent&) {
  if (!m_material) return;
  // Sets the alpha of all four colours to 1 minus the fraction: slider 30 gives 0.3, and the alpha
  // fields then read 0.70.
  m_material->setTransparency(kBothFaces, static_cast<float>(m_slider->GetValue()) / 100.0f);
  // Refills every field from the material, so numbers typed but not yet applied are replaced.
  SetMaterial(m_material, m_stateSet);
}

// Takes the numbers from the fields only; neither the pickers nor the slider are read, and both
// follow the result afterwards.
void MaterialEditorPanel::OnApply(wxCommandEvent&) {
  if (!m_material) return;
  for (int row = 0; row < RowCount; ++row) {
    // A field holding no number keeps the material's component.
    const osg::Vec4 old = rowColour(*m_material, row);
    // The four components are gathered first and written as one colour, because the material's
    // setters take a whole colour.
    osg::Vec4 colour;
    for (int c = 0; c < 4; ++c)
      colour[c] = static_cast<float>(ParseComponent(m_fields[row][c]->GetValue(), old[c]));
    setRowColour(*m_material, row, colour);
  }
  // Brings the swatches and slider into line with the new numbers, and puts the material's value
  // back into a field that held no number.
  SetMaterial(m_material, m_stateSet);
}
