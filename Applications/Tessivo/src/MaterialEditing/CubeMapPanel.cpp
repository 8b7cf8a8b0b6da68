/*
 * Shows the image file names of a cube map's six faces and loads images from the names typed or
 * chosen. SetTexture fills the fields from the cube map, the choosers change only the fields, and
 * OnApply carries them back to the cube map. One face number, 0 to 5, links label, field, chooser
 * and cube map face throughout.
 */
#include "MaterialEditing/CubeMapPanel.h"

#include <wx/bmpbuttn.h>
#include <wx/button.h>
#include <wx/font.h>
#include <wx/intl.h>
#include <wx/sizer.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <osg/StateSet>
#include <osg/TextureCubeMap>

#include "MaterialEditing/TexturePanelHelpers.h"
#include "MaterialEditing/TextureUnits.h"
#include "SceneGraphEditing/NodePanelHelpers.h"

namespace {

// The order must stay that of the cube map's face numbers, since the loop index that picks a label
// also picks the image. The labels are translated when the controls are made.
const char* const kFaceLabels[CubeMapPanel::kFaces] = {"X+", "X-", "Y+", "Y-", "Z+", "Z-"};

// The face field of a face and its chooser follow each other.
int faceFieldId(int face) { return CubeMapPanel::ID_FIRST_FACE_FIELD + 2 * face; }

}  // namespace

wxIMPLEMENT_CLASS(CubeMapPanel, wxPanel);

// clang-format off
wxBEGIN_EVENT_TABLE(CubeMapPanel, wxPanel)
  EVT_BUTTON(15002, CubeMapPanel::OnSelectPositiveX)
  EVT_BUTTON(15004, CubeMapPanel::OnSelectNegativeX)
  EVT_BUTTON(15006, CubeMapPanel::OnSelectPositiveY)
  EVT_BUTTON(15008, CubeMapPanel::OnSelectNegativeY)
  EVT_BUTTON(15010, CubeMapPanel::OnSelectPositiveZ)
  EVT_BUTTON(15012, CubeMapPanel::OnSelectNegativeZ)
  EVT_BUTTON(CubeMapPanel::ID_APPLY, CubeMapPanel::OnApply)
  EVT_BUTTON(CubeMapPanel::ID_SAMPLER, CubeMapPanel::OnGlslSampler)
wxEND_EVENT_TABLE()
    // clang-format on

    CubeMapPanel::CubeMapPanel(wxWindow* parent, const wxString& caption, const wxSize& size)
    : wxPanel() {
  // The default wxPanel constructor creates no window, so this comes before the controls that take
  // the panel as their parent.
  nodepanels::CreatePanel(this, parent, caption, size);
  CreateControls();
  nodepanels::FinishPanel(this);
}

void CubeMapPanel::CreateControls() {
  texturepanels::PanelRows rows(this);
  auto* grid = new wxFlexGridSizer(kFaces, 3, 0, 0);
  rows.Top()->Add(grid, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);
  const wxFont labelFont(12, wxFONTFAMILY_SWISS, wxFONTSTYLE_NORMAL, wxFONTWEIGHT_NORMAL, false,
                         "Microsoft Sans Serif");
  for (int face = 0; face < kFaces; ++face) {
    auto* label = new wxStaticText(this, wxID_STATIC, wxGetTranslation(kFaceLabels[face]));
    label->SetFont(labelFont);
    grid->Add(label, 0, wxALIGN_CENTER | wxALL, 5);
    m_faceFields[face] = new wxTextCtrl(this, faceFieldId(face), wxEmptyString);
    grid->Add(m_faceFields[face], 0, wxALIGN_CENTER | wxALL, 5);
    // The id must equal the number written in the event table: face 3 has field 15007 and chooser
    // 15008, which is bound to OnSelectNegativeY.
    grid->Add(texturepanels::MakeOpenButton(this, faceFieldId(face) + 1, wxBU_AUTODRAW), 0,
              wxALIGN_CENTER | wxALL, 5);
  }
  m_unitField = rows.UnitRow(wxID_ANY);
  rows.SamplerAndApplyRows(ID_SAMPLER, ID_APPLY);
}

void CubeMapPanel::SetTexture(osg::TextureCubeMap* cubeMap, osg::StateSet* stateSet) {
  for (int face = 0; face < kFaces; ++face)
    if (const osg::Image* image = cubeMap->getImage(face))
      m_faceFields[face]->ChangeValue(texturepanels::ImageFileName(*image));
  m_cubeMap = cubeMap;
  m_stateSet = stateSet;
  // The field only displays the unit; OnGlslSampler looks the unit up again rather than reading it
  // from here.
  m_unitField->ChangeValue(texturepanels::Decimal(GetTextureUnit(cubeMap, stateSet)));
}

void CubeMapPanel::selectFace(int face) {
  // The filter only narrows what the dialog lists. Whether a file is an image is found out in
  // OnApply, when it is read.
  texturepanels::ChooseFileInto(
      this, m_faceFields[face],
      "Supported Graphics|*.bmp;*.BMP;*.jpg;*.JPG;*.png;*.PNG;*.tga;*.TGA;*.dds;*.DDS;*.tga;*.TGA;"
      "*.rgb;*.RGB;|All Files(*.*)|*.*");
}

// Each handler passes the face number that belongs to its chooser's id in the event table: (id -
// 15002) / 2, so 15010 is face 4.
void CubeMapPanel::OnSelectPositiveX(wxCommandEvent&) { selectFace(0); }
void CubeMapPanel::OnSelectNegativeX(wxCommandEvent&) { selectFace(1); }
void CubeMapPanel::OnSelectPositiveY(wxCommandEvent&) { selectFace(2); }
void CubeMapPanel::OnSelectNegativeY(wxCommandEvent&) { selectFace(3); }
void CubeMapPanel::OnSelectPositiveZ(wxCommandEvent&) { selectFace(4); }
void CubeMapPanel::OnSelectNegativeZ(wxCommandEvent&) { selectFace(5); }

// Needs an earlier SetTexture. Faces are handled one by one, so a file that cannot be read does
// not hold up the others.
void CubeMapPanel::OnApply(wxCommandEvent&) {
  for (int face = 0; face < kFaces; ++face) {
    // The reference keeps the image alive until the cube map has taken its own.
    osg::ref_ptr<osg::Image> image =
        texturepanels::ReadImage(texturepanels::LibcText(m_faceFields[face]->GetValue()));
    if (image) m_cubeMap->setImage(face, image.get());
  }
}

void CubeMapPanel::OnGlslSampler(wxCommandEvent&) {
  texturepanels::AddSamplerUniform(osg::Uniform::SAMPLER_CUBE,
                                   GetTextureUnit(m_cubeMap, m_stateSet), m_stateSet);
}
