/*
 * Shows and replaces the image of a 3-D texture. SetTexture stores the texture and state set,
 * looks up the unit and fills the fields; it must come before the buttons are used. Choosing a
 * file and "Apply" both end in load, which changes the texture in place.
 */
#include "MaterialEditing/Texture3DPanel.h"

#include <wx/bmpbuttn.h>
#include <wx/button.h>
#include <wx/intl.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <osg/StateSet>
#include <osg/Texture3D>

#include "MaterialEditing/TexturePanelHelpers.h"
#include "MaterialEditing/TextureUnits.h"
#include "SceneGraphEditing/NodePanelHelpers.h"

using texturepanels::Decimal;

wxIMPLEMENT_CLASS(Texture3DPanel, wxPanel);

// clang-format off
wxBEGIN_EVENT_TABLE(Texture3DPanel, wxPanel)
  EVT_BUTTON(Texture3DPanel::ID_SELECT, Texture3DPanel::OnSelectImage)
  EVT_BUTTON(wxID_APPLY, Texture3DPanel::OnApply)
  EVT_BUTTON(Texture3DPanel::ID_SAMPLER, Texture3DPanel::OnGlslSampler)
wxEND_EVENT_TABLE()
    // clang-format on

    Texture3DPanel::Texture3DPanel(wxWindow* parent, const wxString& caption, const wxSize& size)
    : wxPanel() {
  // The default-constructed wxPanel has no native window yet, so CreatePanel must precede the
  // child controls.
  nodepanels::CreatePanel(this, parent, caption, size);
  CreateControls();
  nodepanels::FinishPanel(this);
}

void Texture3DPanel::CreateControls() {
  texturepanels::PanelRows rows(this);
  m_fileField = rows.FileRow(_("3D Texture"), ID_FILE, -1, ID_SELECT);
  rows.NewRow();
  rows.Label(_("Width"));
  m_widthField = rows.Field(ID_WIDTH, 30, wxTE_READONLY);
  rows.Label(_("Height"));
  m_heightField = rows.Field(ID_HEIGHT, 30, wxTE_READONLY);
  rows.Label(_("Depth"));
  m_depthField = rows.Field(ID_DEPTH, 30, wxTE_READONLY);
  m_unitField = rows.UnitRow(ID_FILE);
  rows.SamplerAndApplyRows(ID_SAMPLER, wxID_APPLY);
}

void Texture3DPanel::SetTexture(osg::Texture3D* texture, osg::StateSet* stateSet) {
  m_texture = texture;
  m_stateSet = stateSet;
  const osg::Image* image = texture->getImage();
  if (texturepanels::ShowImage(image, m_fileField, m_widthField, m_heightField))
    m_depthField->ChangeValue(Decimal(image->r()));
  // Looked up once and kept for OnGlslSampler, which ignores the text of the unit field. It is -1
  // when none of units 0 to 63 holds the texture.
  m_unit = GetTextureUnit(texture, stateSet);
  m_unitField->ChangeValue(Decimal(m_unit));
}

void Texture3DPanel::OnSelectImage(wxCommandEvent&) {
  if (texturepanels::ChooseFileInto(this, m_fileField, "Support Graphics|*.dds|All Files(*.*)|*.*"))
    load();
}

void Texture3DPanel::OnApply(wxCommandEvent&) { load(); }

void Texture3DPanel::load() {
  osg::ref_ptr<osg::Image> image =
      texturepanels::ReadImage(texturepanels::LibcText(m_fileField->GetValue()));
  // Texture and fields stay as they were when nothing could be read.
  if (!image) return;
  // Sets the size explicitly, so the getters below return it at once: a 64 by 64 by 32 image shows
  // 64, 64 and 32.
  m_texture->setTextureSize(image->s(), image->t(), image->r());
  m_texture->setImage(image.get());
  m_widthField->ChangeValue(Decimal(m_texture->getTextureWidth()));
  m_heightField->ChangeValue(Decimal(m_texture->getTextureHeight()));
  m_depthField->ChangeValue(Decimal(m_texture->getTextureDepth()));
}

void Texture3DPanel::OnGlslSampler(wxCommandEvent&) {
  texturepanels::AddSamplerUniform(osg::Uniform::SAMPLER_3D, m_unit, m_stateSet);
}
