/*
 * Turns one slider into a blend weight and writes it to whichever target the panel holds. The
 * setters only store pointers and, for a combiner, position the slider; nothing is written until
 * the user moves it. When both targets are set the combiner wins.
 */
#include "MaterialEditing/CReflectionStrength.h"

#include <wx/intl.h>
#include <wx/sizer.h>
#include <wx/slider.h>
#include <wx/stattext.h>
#include <osg/Material>
#include <osg/TexEnvCombine>

namespace {
enum { ID_STRENGTH_PANEL = 10000, ID_STRENGTH_SLIDER = 10001 };
}  // namespace

// clang-format off
wxBEGIN_EVENT_TABLE(CReflectionStrength, wxPanel)
  EVT_SLIDER(ID_STRENGTH_SLIDER, CReflectionStrength::OnStrengthSlider)
wxEND_EVENT_TABLE()
    // clang-format on

    CReflectionStrength::CReflectionStrength(wxWindow* parent, const wxSize& size)
    : wxPanel() {
  // Command events of the slider stop at this panel instead of travelling up to the parent window.
  SetExtraStyle(wxWS_EX_BLOCK_EVENTS);
  Create(parent, ID_STRENGTH_PANEL, wxDefaultPosition, size, wxTAB_TRAVERSAL, "panel");
  auto* top = new wxBoxSizer(wxVERTICAL);
  SetSizer(top);
  top->Add(new wxStaticText(this, wxID_STATIC, _("Reflection Strength")), 0,
           wxALIGN_CENTER_HORIZONTAL | wxALL, 5);
  auto* row = new wxBoxSizer(wxHORIZONTAL);
  top->Add(row, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);
  row->Add(new wxStaticText(this, wxID_STATIC, _("Weak")), 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
  m_slider = new wxSlider(this, ID_STRENGTH_SLIDER, 5, 0, 100, wxDefaultPosition, wxDefaultSize,
                          wxSL_HORIZONTAL);
  row->Add(m_slider, 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
  row->Add(new wxStaticText(this, wxID_STATIC, _("Strong")), 0, wxALIGN_CENTER_VERTICAL | wxALL, 5);
  top->Fit(this);
  top->SetSizeHints(this);
  Centre();
}

// An alpha of 0.25 puts the slider at 75. A null combiner leaves the slider where it is, and later
// moves go to the material if there is one.
void CReflectionStrength::SetCombine(osg::TexEnvCombine* combine) {
  m_combine = combine;
  if (combine) m_slider->SetValue(static_cast<int>((1.0f - combine->getConstantColor().a()) * 100));
}

// The combiner must be cleared because OnStrengthSlider tests it first and would never reach the
// material. To have both set, call SetCombine after this.
void CReflectionStrength::SetMaterial(osg::Material* material) {
  m_material = material;
  m_combine = nullptr;
}

void CReflectionStrength::OnStrengthSlider(wxCommandEvent&) {
  // Inverse of SetCombine: slider 75 gives weight 0.25, and the strong end gives 0.
  const float weight = static_cast<float>(100 - m_slider->GetValue()) / 100.0f;
  if (m_combine)
    m_combine->setConstantColor(osg::Vec4(0, 0, 0, weight));
  else if (m_material)
    m_material->setTransparency(osg::Material::FRONT_AND_BACK, weight);
}
