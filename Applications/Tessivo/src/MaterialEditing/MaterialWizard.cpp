/*
 * Creates the start page and the eight panel pages once, then does its work in the two wizard
 * events. When the user leaves the start page, OnPageChanging builds the state set of the chosen
 * kind and attaches it to the target, so SetTarget has to come before the run. The same event then
 * lets preparePage hand the coming page the object it edits. Most panels get plain pointers, while
 * the wizard's ref_ptr members keep the objects alive. OnPageChanged runs after the switch and
 * only corrects the Back button.
 */
#include "MaterialEditing/MaterialWizard.h"

#include <wx/intl.h>
#include <wx/slider.h>
#include <wx/textctrl.h>
#include <osg/Material>
#include <osg/Program>
#include <osg/Shader>
#include <osg/StateSet>
#include <osg/TexEnvCombine>
#include <osg/Texture2D>
#include <osg/TextureCubeMap>
#include <osg/VertexProgram>

#include "MaterialEditing/CFragmentShaderDlg.h"
#include "MaterialEditing/CReflectionStrength.h"
#include "MaterialEditing/CVertexProgramDlg.h"
#include "MaterialEditing/CVertexShaderDlg.h"
#include "MaterialEditing/CubeMapPanel.h"
#include "MaterialEditing/MaterialEditorPanel.h"
#include "MaterialEditing/ShaderPanel.h"
#include "MaterialEditing/TextureEditPanel.h"

namespace {

// The wizard's own window id. The event table matches the page events by it, so Create must be
// given the same value or neither handler runs.
enum { ID_MATERIAL_WIZARD = 10000 };
const wxSize kPanelSize(400, 300);

// A page of the panel class, made on the wizard with the prompt.
template <class Panel>
WizardPanelPage<Panel>* makePage(wxWizard* wizard, const WizardPrompt& prompt,
                                 const std::function<Panel*(wxWindow*)>& makePanel) {
  return new WizardPanelPage<Panel>(wizard, prompt, makePanel);
}

// A panel built with the parent and the wizard's panel size.
template <class Panel>
std::function<Panel*(wxWindow*)> sized() {
  return [](wxWindow* parent) { return new Panel(parent, kPanelSize); };
}

}  // namespace

wxIMPLEMENT_CLASS(MaterialWizard, wxWizard);

// clang-format off
wxBEGIN_EVENT_TABLE(MaterialWizard, wxWizard)
  EVT_WIZARD_PAGE_CHANGING(ID_MATERIAL_WIZARD, MaterialWizard::OnPageChanging)
  EVT_WIZARD_PAGE_CHANGED(ID_MATERIAL_WIZARD, MaterialWizard::OnPageChanged)
wxEND_EVENT_TABLE()
    // clang-format on

    MaterialWizard::MaterialWizard(wxWindow* parent)
    : wxWizard() {
  // The help button style only counts when it is set before Create, which is why the base is
  // default-constructed and created in a second step.
  SetExtraStyle(wxWIZARD_EX_HELPBUTTON);
  Create(parent, ID_MATERIAL_WIZARD, _("Material Wizard"), wxNullBitmap, wxDefaultPosition,
         wxDEFAULT_DIALOG_STYLE);
  CreatePages();
}

// Defined here and not in the header because releasing the ref_ptr members needs the complete osg
// types, which the header only forward-declares.
MaterialWizard::~MaterialWizard() = default;

void MaterialWizard::CreatePages() {
  m_startPage = new WizardStartPage(this);
  m_cubeMapPage = makePage<CubeMapPanel>(
      this,
      {{_("Please select the images for the 6 sides of cube map.  They all must be the same size "
          "and be powers of 2")},
       true,
       true},
      [](wxWindow* parent) { return new CubeMapPanel(parent); });
  m_pigmentPage = makePage<MaterialEditorPanel>(
      this, {{_("Pigment Color - Set the color properties for the pigment")}, false, true},
      [](wxWindow* parent) { return new MaterialEditorPanel(parent, wxPoint(0, 0), kPanelSize); });
  m_textureImagePage = makePage<TextureEditPanel>(
      this,
      {{_("Select an image file(ie. jpg,bmp,png ) to apply."),
        _("The image width and height must be a power of 2 (16,32,64,128,256,512,1024)")},
       false,
       true},
      [](wxWindow* parent) { return new TextureEditPanel(parent); });
  m_reflectionPage = makePage<CReflectionStrength>(
      this, {{_("Adjust the reflection strength using the slider bar")}, false, false},
      sized<CReflectionStrength>());
  m_vertexProgramPage = makePage<CVertexProgramDlg>(
      this, {{_("Please enter your Vertex Program")}, false, false}, sized<CVertexProgramDlg>());
  m_fragmentProgramPage = makePage<ShaderPanel>(
      this, {{_("Please enter your Fragment Program")}, false, false}, sized<ShaderPanel>());
  m_fragmentShaderPage = makePage<CFragmentShaderDlg>(
      this, {{_("Please enter your Fragment Shader")}, false, false}, sized<CFragmentShaderDlg>());
  m_vertexShaderPage = makePage<CVertexShaderDlg>(
      this, {{_("Please enter your Vertex Shader")}, false, false}, sized<CVertexShaderDlg>());

  // The start page is given all eight pages before the first ChainFor call. The kind passed there
  // matches the initial value of m_kind, so the two agree until the user chooses.
  m_startPage->m_cubeMapPage = m_cubeMapPage;
  m_startPage->m_pigmentPage = m_pigmentPage;
  m_startPage->m_textureImagePage = m_textureImagePage;
  m_startPage->m_reflectionStrengthPage = m_reflectionPage;
  m_startPage->m_vertexProgramPage = m_vertexProgramPage;
  m_startPage->m_fragmentProgramPage = m_fragmentProgramPage;
  m_startPage->m_fragmentShaderPage = m_fragmentShaderPage;
  m_startPage->m_vertexShaderPage = m_vertexShaderPage;
  m_startPage->ChainFor(SimpleTexture);

  // Every page goes into the sizer, not only those on the first chain, so that the page area is
  // large enough for whichever kind is chosen later.
  for (wxWizardPage* page : std::vector<wxWizardPage*>{
           m_startPage, m_cubeMapPage, m_pigmentPage, m_textureImagePage, m_reflectionPage,
           m_vertexProgramPage, m_fragmentProgramPage, m_fragmentShaderPage, m_vertexShaderPage})
    GetPageAreaSizer()->Add(page);
}

// Runs before the switch, while the page being left is still current. The coming page is worked
// out by hand from the direction, and it is null when the user finishes on the last page of the
// chain.
void MaterialWizard::OnPageChanging(wxWizardEvent& event) {
  wxWizardPage* leaving = event.GetPage();
  if (!leaving) return;
  wxWizardPage* coming = event.GetDirection() ? leaving->GetNext() : leaving->GetPrev();
  if (leaving == m_startPage) {
    // Going back to the start page and leaving it again comes through here once more: the kind's
    // objects are built afresh, and edits made to the earlier ones are not carried over.
    m_kind = m_startPage->GetKind();
    BuildStateSet(m_kind);
    // The call stands first so that it is made on every pass, and the old flag is kept when it
    // fails. For example, after Glass was attached, going back and choosing VertexFragmentProgram
    // builds no state set and AttachStateSet returns false, but the target still carries the Glass
    // state set and m_attached stays true.
    m_attached = AttachStateSet() || m_attached;
  }
  // Forward with no coming page means Finish. Testing for both keeps the shaders from being added
  // on a step back, and so from being added twice when the user moves to and fro.
  if (leaving == m_fragmentShaderPage && event.GetDirection() && !coming) addShadersFromPages();
  if (coming) preparePage(coming);
}

void MaterialWizard::addShadersFromPages() {
  // Only the GlslShader kind has a program. It is already in the attached state set, so shaders
  // added here reach the scene without attaching again.
  if (!m_program) return;
  const std::pair<osg::Shader::Type, wxTextCtrl*> pages[] = {
      {osg::Shader::VERTEX, m_vertexShaderPage->GetPanel()->GetSourceText()},
      {osg::Shader::FRAGMENT, m_fragmentShaderPage->GetPanel()->GetSourceText()}};
  for (const auto& [type, field] : pages) {
    const std::string source = field->GetValue().utf8_string();
    if (!source.empty()) m_program->addShader(new osg::Shader(type, source));
  }
}

void MaterialWizard::OnPageChanged(wxWizardEvent& event) {
  event.Skip();
  wxWizardPage* shown = GetCurrentPage();
  // The wizard sets its own buttons before it sends this event, so the state given here is the one
  // that lasts.
  if (wxWindow* back = FindWindow(wxID_BACKWARD)) back->Enable(shown && HasPrevPage(shown));
}

// Called on each arrival, forward or back. A null slot means the chosen kind has no such object,
// and the panel is then left as it was.
void MaterialWizard::preparePage(wxWizardPage* page) {
  if (page == m_pigmentPage) {
    // The pigment panel gets no state set, unlike the texture and cube map panels, so its GetOwner
    // returns null in the wizard.
    if (m_material) m_pigmentPage->GetPanel()->SetMaterial(m_material.get(), nullptr);
  } else if (page == m_textureImagePage) {
    if (m_texture) m_textureImagePage->GetPanel()->SetTexture(m_texture.get(), m_stateSet.get());
  } else if (page == m_cubeMapPage) {
    if (m_cubeMap) m_cubeMapPage->GetPanel()->SetTexture(m_cubeMap.get(), m_stateSet.get());
  } else if (page == m_reflectionPage) {
    CReflectionStrength* strength = m_reflectionPage->GetPanel();
    // One page serves two uses: for Glass the slider works on the material, for the other kinds on
    // the combiner that weights the reflection.
    if (m_kind == Glass) {
      strength->SetMaterial(m_material.get());
      // Each arrival puts the transparency back to 0.5 and the slider to 50, so a value chosen
      // earlier does not survive leaving the page and returning.
      if (m_material) m_material->setTransparency(osg::Material::FRONT_AND_BACK, 0.5f);
      strength->GetSlider()->SetValue(50);
    } else {
      strength->SetCombine(m_combine.get());
    }
  } else if (page == m_vertexProgramPage) {
    m_vertexProgramPage->GetPanel()->m_vertexProgram = m_vertexProgram.get();
  }
}

// These getters lend their objects: a caller that keeps one past the next BuildStateSet, or past
// the wizard, needs its own reference. Null means the kind has no such object or nothing is built
// yet.
osg::StateSet* MaterialWizard::GetStateSet() const { return m_stateSet.get(); }
osg::Material* MaterialWizard::GetMaterial() const { return m_material.get(); }
osg::Texture2D* MaterialWizard::GetTexture() const { return m_texture.get(); }
osg::TextureCubeMap* MaterialWizard::GetCubeMap() const { return m_cubeMap.get(); }
osg::TexEnvCombine* MaterialWizard::GetCombine() const { return m_combine.get(); }
osg::Program* MaterialWizard::GetProgram() const { return m_program.get(); }
