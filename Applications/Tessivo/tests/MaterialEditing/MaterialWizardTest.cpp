// The material wizard on a private display: the page chain of each kind, the state set each kind
// builds and where it goes, the objects the follow-up pages receive, and the reflection slider.
#include <algorithm>
#include <vector>

#include <wx/button.h>
#include <wx/radiobox.h>
#include <wx/slider.h>
#include <osg/BlendFunc>
#include <osg/Geode>
#include <osg/Geometry>
#include <osg/Material>
#include <osg/Program>
#include <osg/TexEnvCombine>
#include <osg/TexGen>
#include <osg/Texture2D>
#include <osg/TextureCubeMap>

#include "MaterialEditing/CFragmentShaderDlg.h"
#include "MaterialEditing/CReflectionStrength.h"
#include "MaterialEditing/CVertexProgramDlg.h"
#include "MaterialEditing/CVertexShaderDlg.h"
#include "MaterialEditing/MaterialEditorPanel.h"
#include "MaterialEditing/MaterialWizard.h"
#include "PanelHost.h"
#include "Shell/NodeData.h"

namespace tessivotest {
namespace {

constexpr unsigned kOnOverride = osg::StateAttribute::ON | osg::StateAttribute::OVERRIDE;

class MaterialWizardTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ASSERT_TRUE(m_host.Started());
    m_wizard = new MaterialWizard(m_host.Frame());
    m_target.m_node = m_geode.get();
    m_wizard->SetTarget(&m_target);
    m_wizard->ShowPage(m_wizard->GetStartPage());
    m_wizard->Show();
  }
  void TearDown() override {
    if (m_wizard) m_wizard->Destroy();
    m_host.Pump();
  }

  void Choose(int kind) {
    wxRadioBox* box = m_wizard->GetStartPage()->GetKindBox();
    box->SetSelection(kind);
    Send(box, wxEVT_RADIOBOX, kind);
  }
  wxButton* Button(int id) const { return static_cast<wxButton*>(m_wizard->FindWindow(id)); }
  void Next() { Send(Button(wxID_FORWARD), wxEVT_BUTTON); }
  void Back() { Send(Button(wxID_BACKWARD), wxEVT_BUTTON); }
  // The pages from the start page on, following the next links.
  std::vector<wxWizardPage*> Chain() const {
    std::vector<wxWizardPage*> pages;
    for (wxWizardPage* page = m_wizard->GetStartPage()->GetNext(); page && pages.size() < 9;
         page = page->GetNext())
      pages.push_back(page);
    return pages;
  }

  PanelHost m_host;
  MaterialWizard* m_wizard = nullptr;
  osg::ref_ptr<osg::Geode> m_geode = new osg::Geode;
  NodeData m_target;
};

TEST_F(MaterialWizardTest, EachKindChainsItsPagesWithNoWayBackAndTheLastFinishing) {
  MaterialWizard& w = *m_wizard;
  const std::vector<std::vector<wxWizardPage*>> expected = {
      {w.GetTextureImagePage()},
      {w.GetPigmentPage()},
      {w.GetCubeMapPage()},
      {w.GetPigmentPage(), w.GetCubeMapPage(), w.GetReflectionPage()},
      {w.GetTextureImagePage(), w.GetCubeMapPage(), w.GetReflectionPage()},
      {w.GetCubeMapPage(), w.GetReflectionPage()},
      {w.GetVertexProgramPage(), w.GetFragmentProgramPage()},
      {w.GetVertexShaderPage(), w.GetFragmentShaderPage()}};
  // At creation: kind 0.
  EXPECT_EQ(Chain(), expected[0]);
  // Every kind after one with the longest chain, so stale links would show.
  for (int kind : {4, 0, 3, 1, 5, 2, 6, 7, 3, 5}) {
    Choose(kind);
    EXPECT_EQ(Chain(), expected[kind]) << kind;
    EXPECT_EQ(expected[kind].front()->GetPrev(), nullptr) << kind;
    for (size_t i = 1; i < expected[kind].size(); ++i)
      EXPECT_EQ(expected[kind][i]->GetPrev(), expected[kind][i - 1]) << kind;
  }
}

// What the target's state set must hold after the start page is left with a kind.
struct KindContents {
  int kind;
  bool material;
  int textureUnit;  // of the 2-D texture, -1 for none
  int cubeUnit;     // of the cube map and its reflection generator, -1 for none
  bool combiner;    // on the cube map's unit
  bool glass;
  bool program;
};

TEST_F(MaterialWizardTest, LeavingTheStartPageBuildsEachKindsStateSetOnTheTarget) {
  const KindContents kinds[] = {
      {0, true, 0, -1, false, false, false},   {1, true, -1, -1, false, false, false},
      {2, true, -1, 0, false, false, false},   {3, true, -1, 0, true, false, false},
      {4, false, 0, 1, true, false, false},    {5, true, -1, 1, false, true, false},
      {6, false, -1, -1, false, false, false}, {7, true, -1, -1, false, false, true}};
  for (const KindContents& k : kinds) {
    SCOPED_TRACE(k.kind);
    m_wizard->Destroy();
    m_wizard = new MaterialWizard(m_host.Frame());
    osg::ref_ptr<osg::Geode> geode = new osg::Geode;
    NodeData target;
    target.m_node = geode.get();
    m_wizard->SetTarget(&target);
    m_wizard->ShowPage(m_wizard->GetStartPage());
    Choose(k.kind);
    Next();
    osg::StateSet* set = geode->getStateSet();
    if (k.kind == 6) {
      EXPECT_EQ(set, nullptr);
      EXPECT_FALSE(m_wizard->HasAttached());
      continue;
    }
    ASSERT_NE(set, nullptr);
    EXPECT_EQ(set, m_wizard->GetStateSet());
    auto* material = dynamic_cast<osg::Material*>(set->getAttribute(osg::StateAttribute::MATERIAL));
    EXPECT_EQ(material != nullptr, k.material);
    auto* texture = dynamic_cast<osg::Texture2D*>(
        set->getTextureAttribute(std::max(k.textureUnit, 0), osg::StateAttribute::TEXTURE));
    if (k.textureUnit >= 0) {
      ASSERT_NE(texture, nullptr);
      EXPECT_EQ(texture, m_wizard->GetTexture());
      EXPECT_EQ(set->getTextureMode(k.textureUnit, GL_TEXTURE_2D), osg::StateAttribute::ON);
    }
    if (k.cubeUnit >= 0) {
      const unsigned unit = k.cubeUnit;
      auto* cube = dynamic_cast<osg::TextureCubeMap*>(
          set->getTextureAttribute(unit, osg::StateAttribute::TEXTURE));
      ASSERT_NE(cube, nullptr);
      EXPECT_EQ(cube, m_wizard->GetCubeMap());
      EXPECT_EQ(set->getTextureMode(unit, GL_TEXTURE_CUBE_MAP), kOnOverride);
      auto* texGen =
          dynamic_cast<osg::TexGen*>(set->getTextureAttribute(unit, osg::StateAttribute::TEXGEN));
      ASSERT_NE(texGen, nullptr);
      EXPECT_EQ(texGen->getMode(), osg::TexGen::REFLECTION_MAP);
      EXPECT_EQ(set->getTextureMode(unit, GL_TEXTURE_GEN_S), kOnOverride);
    } else {
      EXPECT_EQ(m_wizard->GetCubeMap(), nullptr);
    }
    auto* combine = k.cubeUnit >= 0 ? dynamic_cast<osg::TexEnvCombine*>(set->getTextureAttribute(
                                          k.cubeUnit, osg::StateAttribute::TEXENV))
                                    : nullptr;
    EXPECT_EQ(combine != nullptr, k.combiner);
    if (combine) {
      EXPECT_EQ(combine, m_wizard->GetCombine());
      EXPECT_EQ(combine->getConstantColor(), osg::Vec4(0, 0, 0, 0.95f));
      EXPECT_EQ(combine->getCombine_RGB(), GLint(osg::TexEnvCombine::INTERPOLATE));
      EXPECT_EQ(combine->getSource0_RGB(), GLint(osg::TexEnvCombine::PREVIOUS));
      EXPECT_EQ(combine->getSource1_RGB(), GLint(osg::TexEnvCombine::TEXTURE));
      EXPECT_EQ(combine->getSource2_RGB(), GLint(osg::TexEnvCombine::CONSTANT));
      EXPECT_EQ(combine->getOperand2_RGB(), GLint(osg::TexEnvCombine::SRC_ALPHA));
    }
    auto* blend = dynamic_cast<osg::BlendFunc*>(set->getAttribute(osg::StateAttribute::BLENDFUNC));
    EXPECT_EQ(blend != nullptr, k.glass);
    if (k.glass) {
      EXPECT_EQ(blend->getSource(), GLenum(GL_SRC_ALPHA));
      EXPECT_EQ(blend->getDestinationAlpha(), GLenum(GL_ONE_MINUS_SRC_ALPHA));
      EXPECT_EQ(set->getMode(GL_BLEND), osg::StateAttribute::ON);
      EXPECT_EQ(set->getRenderingHint(), int(osg::StateSet::TRANSPARENT_BIN));
      EXPECT_FLOAT_EQ(material->getDiffuse(osg::Material::BACK).a(), 0.5f);
      EXPECT_FLOAT_EQ(material->getAmbient(osg::Material::FRONT).a(), 0.5f);
    }
    auto* program = dynamic_cast<osg::Program*>(set->getAttribute(osg::StateAttribute::PROGRAM));
    EXPECT_EQ(program != nullptr, k.program);
    if (program) {
      EXPECT_EQ(program->getNumShaders(), 0u);
    }
  }
}

TEST_F(MaterialWizardTest, GlassGoesOnTheDrawableAndItsBackButtonIsOff) {
  osg::ref_ptr<osg::Geometry> drawable = new osg::Geometry;
  m_geode->addDrawable(drawable.get());
  m_target.m_drawable = drawable.get();
  Choose(5);
  Next();
  EXPECT_EQ(drawable->getStateSet(), m_wizard->GetStateSet());
  EXPECT_EQ(m_geode->getStateSet(), nullptr);
  EXPECT_EQ(m_wizard->GetCurrentPage(), m_wizard->GetCubeMapPage());
  EXPECT_FALSE(Button(wxID_BACKWARD)->IsEnabled());

  // The reflection page resets the glass to half transparent; its slider drives the material.
  Next();
  CReflectionStrength* strength = m_wizard->GetReflectionPage()->GetPanel();
  EXPECT_EQ(strength->GetSlider()->GetValue(), 50);
  EXPECT_EQ(strength->GetCombine(), nullptr);
  strength->GetSlider()->SetValue(80);
  Send(strength->GetSlider(), wxEVT_SLIDER, 80);
  osg::Material* material = m_wizard->GetMaterial();
  EXPECT_FLOAT_EQ(material->getDiffuse(osg::Material::FRONT).a(), 0.8f);
  EXPECT_TRUE(Button(wxID_BACKWARD)->IsEnabled());
  Back();
  EXPECT_FALSE(Button(wxID_BACKWARD)->IsEnabled());
  Next();
  EXPECT_EQ(strength->GetSlider()->GetValue(), 50);
  EXPECT_FLOAT_EQ(material->getSpecular(osg::Material::BACK).a(), 0.5f);
}

TEST_F(MaterialWizardTest, ReflectivePigmentPagesEditTheNewMaterialAndCombiner) {
  Choose(3);
  Next();
  EXPECT_EQ(m_wizard->GetPigmentPage()->GetPanel()->GetMaterial(), m_wizard->GetMaterial());
  Next();
  Next();
  CReflectionStrength* strength = m_wizard->GetReflectionPage()->GetPanel();
  EXPECT_EQ(strength->GetSlider()->GetValue(), 5);
  strength->GetSlider()->SetValue(30);
  Send(strength->GetSlider(), wxEVT_SLIDER, 30);
  EXPECT_EQ(m_wizard->GetCombine()->getConstantColor(), osg::Vec4(0, 0, 0, 0.7f));
  // Coming back shows the combiner's current value, not the initial one.
  Back();
  Next();
  EXPECT_EQ(strength->GetSlider()->GetValue(), 30);
  // The last page finishes the run.
  Next();
  EXPECT_EQ(m_wizard->GetReturnCode(), wxID_OK);
}

TEST_F(MaterialWizardTest, KindChangedBeforeNextBuildsTheLastChoiceOnly) {
  Choose(2);
  Choose(1);
  Next();
  osg::StateSet* set = m_geode->getStateSet();
  ASSERT_NE(set, nullptr);
  EXPECT_EQ(set->getTextureAttributeList().size(), 0u);
  EXPECT_EQ(m_wizard->GetCurrentPage(), m_wizard->GetPigmentPage());
  EXPECT_EQ(m_wizard->GetPigmentPage()->GetNext(), nullptr);
}

TEST_F(MaterialWizardTest, ATargetWithoutPlaceGetsNothingYetItsPagesEditLiveObjects) {
  osg::ref_ptr<osg::Node> plain = new osg::Node;
  m_target.m_node = plain.get();
  Choose(1);
  Next();
  EXPECT_EQ(plain->getStateSet(), nullptr);
  EXPECT_FALSE(m_wizard->HasAttached());
  // The discarded state set's material is still alive for the pigment page to edit.
  MaterialEditorPanel* pigment = m_wizard->GetPigmentPage()->GetPanel();
  ASSERT_NE(pigment->GetMaterial(), nullptr);
  pigment->GetSlider()->SetValue(20);
  Send(pigment->GetSlider(), wxEVT_SLIDER, 20);
  EXPECT_FLOAT_EQ(m_wizard->GetMaterial()->getDiffuse(osg::Material::FRONT).a(), 0.8f);
}

TEST_F(MaterialWizardTest, ProgramKindHandsItsPagesNoObject) {
  Choose(6);
  Next();
  EXPECT_EQ(m_wizard->GetCurrentPage(), m_wizard->GetVertexProgramPage());
  EXPECT_EQ(m_wizard->GetVertexProgramPage()->GetPanel()->m_vertexProgram, nullptr);
  Send(m_wizard->GetVertexProgramPage()->GetPanel()->FindWindow(wxID_APPLY), wxEVT_BUTTON);
  Next();
  EXPECT_EQ(m_wizard->GetCurrentPage(), m_wizard->GetFragmentProgramPage());
  EXPECT_EQ(m_geode->getStateSet(), nullptr);
}

TEST_F(MaterialWizardTest, FinishedShaderKindGivesTheProgramTheTypedShaders) {
  Choose(7);
  Next();
  EXPECT_EQ(m_wizard->GetCurrentPage(), m_wizard->GetVertexShaderPage());
  const std::string vertex = "void main() { gl_Position = ftransform(); }\n";
  m_wizard->GetVertexShaderPage()->GetPanel()->GetSourceText()->ChangeValue(vertex);
  Next();
  osg::Program* program = m_wizard->GetProgram();
  ASSERT_NE(program, nullptr);
  // Nothing reaches the program before Finish.
  EXPECT_EQ(program->getNumShaders(), 0u);
  const std::string fragment = "void main() { gl_FragColor = vec4(1.0); }\n";
  m_wizard->GetFragmentShaderPage()->GetPanel()->GetSourceText()->ChangeValue(fragment);
  Next();
  ASSERT_EQ(program->getNumShaders(), 2u);
  EXPECT_EQ(program->getShader(0)->getType(), osg::Shader::VERTEX);
  EXPECT_EQ(program->getShader(0)->getShaderSource(), vertex);
  EXPECT_EQ(program->getShader(1)->getType(), osg::Shader::FRAGMENT);
  EXPECT_EQ(program->getShader(1)->getShaderSource(), fragment);
}

TEST_F(MaterialWizardTest, AnEmptyShaderPageAddsNoShader) {
  Choose(7);
  Next();
  Next();
  m_wizard->GetFragmentShaderPage()->GetPanel()->GetSourceText()->ChangeValue("void main() {}");
  Next();
  ASSERT_EQ(m_wizard->GetProgram()->getNumShaders(), 1u);
  EXPECT_EQ(m_wizard->GetProgram()->getShader(0)->getType(), osg::Shader::FRAGMENT);
}

}  // namespace
}  // namespace tessivotest
