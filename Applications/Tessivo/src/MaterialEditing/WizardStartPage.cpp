/*
 * Turns the chosen kind of material into a linked sequence of wizard pages. A click in the radio
 * box runs GetKind, PagesOf and ChainFor in turn. The page pointers must be set before ChainFor
 * runs, because it dereferences the pages it links.
 */
#include "MaterialEditing/WizardStartPage.h"

#include <wx/intl.h>
#include <wx/radiobox.h>
#include <wx/sizer.h>

namespace {
enum { ID_KIND_BOX = 10004 };
}  // namespace

// clang-format off
wxBEGIN_EVENT_TABLE(WizardStartPage, wxWizardPageSimple)
  EVT_RADIOBOX(ID_KIND_BOX, WizardStartPage::OnKindSelected)
wxEND_EVENT_TABLE()
    // clang-format on

    WizardStartPage::WizardStartPage(wxWizard* wizard)
    : wxWizardPageSimple(wizard) {
  // GetKind casts the selected index to MaterialKind, so these labels must keep the order of the
  // enum.
  const wxString kinds[MaterialKindCount] = {
      _("&Simple Texture"),          _("&Simple Color"),       _("&Cube Map"),
      _("&Reflective Pigment"),      _("&Reflective Texture"), _("&Glass"),
      _("&Vertex/Fragment Program"), _("&GLSL Shader")};
  auto* top = new wxBoxSizer(wxVERTICAL);
  SetSizer(top);
  m_kindBox =
      new wxRadioBox(this, ID_KIND_BOX, _("Please select a kind of material"), wxDefaultPosition,
                     wxDefaultSize, MaterialKindCount, kinds, 1, wxRA_SPECIFY_COLS);
  // Selecting in code sends no radio box event, so this does not link the pages for the first
  // kind.
  m_kindBox->SetSelection(0);
  top->Add(m_kindBox, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);
  top->Fit(this);
}

MaterialKind WizardStartPage::GetKind() const {
  const int selected = m_kindBox->GetSelection();
  return selected >= 0 && selected < MaterialKindCount ? static_cast<MaterialKind>(selected)
                                                       : SimpleTexture;
}

std::vector<wxWizardPageSimple*> WizardStartPage::PagesOf(MaterialKind kind) const {
  switch (kind) {
    case SimpleTexture:
      return {m_textureImagePage};
    case SimpleColor:
      return {m_pigmentPage};
    case CubeMap:
      return {m_cubeMapPage};
    case ReflectivePigment:
      return {m_pigmentPage, m_cubeMapPage, m_reflectionStrengthPage};
    case ReflectiveTexture:
      return {m_textureImagePage, m_cubeMapPage, m_reflectionStrengthPage};
    case Glass:
      return {m_cubeMapPage, m_reflectionStrengthPage};
    case VertexFragmentProgram:
      return {m_vertexProgramPage, m_fragmentProgramPage};
    // Takes GlslShader and also any value outside the kinds, so the list is never empty and
    // ChainFor may use front and back.
    default:
      return {m_vertexShaderPage, m_fragmentShaderPage};
  }
}

void WizardStartPage::ChainFor(MaterialKind kind) {
  const std::vector<wxWizardPageSimple*> pages = PagesOf(kind);
  wxWizardPageSimple::Chain(this, pages.front());
  for (size_t i = 1; i < pages.size(); ++i) wxWizardPageSimple::Chain(pages[i - 1], pages[i]);
  pages.front()->SetPrev(nullptr);
  // Pages are shared between kinds and keep old links: after ReflectivePigment the cube map page
  // leads to the reflection strength page, and for CubeMap it must end the wizard.
  pages.back()->SetNext(nullptr);
}

void WizardStartPage::OnKindSelected(wxCommandEvent&) { ChainFor(GetKind()); }
