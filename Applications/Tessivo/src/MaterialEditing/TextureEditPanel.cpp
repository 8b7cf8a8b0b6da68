/*
 * Shows and replaces the image of a 2-D texture and names its internal-format mode. SetTexture
 * supplies the texture and state set that the handlers work on, so it must run first. The file
 * chooser and "Apply" share load, which reads the path in the file field and changes the texture
 * in place.
 */
#include "MaterialEditing/TextureEditPanel.h"

#include <iterator>

#include <wx/bmpbuttn.h>
#include <wx/button.h>
#include <wx/intl.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <osg/StateSet>
#include <osg/Texture2D>

#include "MaterialEditing/TexturePanelHelpers.h"
#include "MaterialEditing/TextureUnits.h"
#include "SceneGraphEditing/NodePanelHelpers.h"
#include "Shell/AskUser.h"

using texturepanels::Decimal;

namespace {

// The names of the texture's internal-format modes, in the order of their values.
const char* const kFormatModeNames[] = {"Image Data Format", "User Defined",
                                        "ARB Compression",   "DXT1 Compression",
                                        "DXT3 Compression",  "DXT5 Compression"};

}  // namespace

wxIMPLEMENT_CLASS(TextureEditPanel, wxPanel);

// clang-format off
wxBEGIN_EVENT_TABLE(TextureEditPanel, wxPanel)
  EVT_BUTTON(TextureEditPanel::ID_SELECT, TextureEditPanel::OnSelectImage)
  EVT_BUTTON(wxID_APPLY, TextureEditPanel::OnApply)
  EVT_BUTTON(TextureEditPanel::ID_SAMPLER, TextureEditPanel::OnGlslSampler)
wxEND_EVENT_TABLE()
    // clang-format on

    TextureEditPanel::TextureEditPanel(wxWindow* parent, const wxString& caption,
                                       const wxSize& size)
    : wxPanel() {
  // The window has to exist before controls can be created in it, hence the order of these three
  // calls.
  nodepanels::CreatePanel(this, parent, caption, size);
  CreateControls();
  nodepanels::FinishPanel(this);
}

void TextureEditPanel::CreateControls() {
  texturepanels::PanelRows rows(this);
  m_fileField = rows.FileRow(_("Texture"), ID_FILE, 120, ID_SELECT);
  rows.NewRow();
  rows.Label(_("Width"));
  m_widthField = rows.Field(ID_WIDTH, 60, wxTE_READONLY);
  rows.Label(_("Height"));
  m_heightField = rows.Field(ID_HEIGHT, 60, wxTE_READONLY);
  m_unitField = rows.UnitRow(ID_FILE);
  m_formatLine = new wxStaticText(this, wxID_STATIC, _("Texture Format"));
  // Added to the vertical sizer directly, so it gets a line of its own; the call order places it
  // between the unit row and the sampler button.
  rows.Top()->Add(m_formatLine, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);
  rows.SamplerAndApplyRows(ID_SAMPLER, wxID_APPLY);
}

void TextureEditPanel::SetTexture(osg::Texture2D* texture, osg::StateSet* stateSet) {
  m_texture = texture;
  m_stateSet = stateSet;
  if (texturepanels::ShowImage(texture->getImage(), m_fileField, m_widthField, m_heightField)) {
    // The line names the texture's internal-format mode, which is what a user can change.
    const int mode = static_cast<int>(texture->getInternalFormatMode());
    // A mode beyond the table leaves the label unchanged. Mode 3, for example, shows "DXT1
    // Compression"; the table holds plain literals, so they are translated here.
    if (mode >= 0 && mode < static_cast<int>(std::size(kFormatModeNames)))
      m_formatLine->SetLabel(wxGetTranslation(kFormatModeNames[mode]));
  }
  // Shows -1 when the state set does not hold the texture at units 0 to 63.
  m_unitField->ChangeValue(Decimal(GetTextureUnit(texture, stateSet)));
}

void TextureEditPanel::OnSelectImage(wxCommandEvent&) {
  if (texturepanels::ChooseFileInto(
          this, m_fileField,
          "Support Graphics|*.bmp;*.jpg;*.tga;*.dds;*.tga;*.rgb;*.png|All Files(*.*)|*.*"))
    load();
}

void TextureEditPanel::OnApply(wxCommandEvent&) { load(); }

void TextureEditPanel::load() {
  // The path is passed as UTF-8, matching the way ShowImage decodes the image's file name into
  // this field.
  osg::ref_ptr<osg::Image> image =
      texturepanels::ReadImage(std::string(m_fileField->GetValue().utf8_str()));
  if (!image) {
    TheAskUser().Message(nullptr, _("Unable to load texture image"), "Message", wxOK | wxCENTRE);
    // Leaves before the texture is touched, so it keeps its previous image.
    return;
  }
  m_texture->setImage(image.get());
  // The texture's own size, set when it is next built for drawing.
  m_widthField->ChangeValue(Decimal(m_texture->getTextureWidth()));
  m_heightField->ChangeValue(Decimal(m_texture->getTextureHeight()));
}

void TextureEditPanel::OnGlslSampler(wxCommandEvent&) {
  // The unit is searched for at each click, so a texture moved since SetTexture is still sampled
  // at its current unit.
  texturepanels::AddSamplerUniform(osg::Uniform::SAMPLER_2D, GetTextureUnit(m_texture, m_stateSet),
                                   m_stateSet);
}
