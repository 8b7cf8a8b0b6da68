#pragma once
// The material wizard: gives the selected scene-tree item a new state set of one of eight kinds
// (see MaterialKind), built and attached when the user leaves the start page, then walks through
// the pages of the kind, each embedding the property panel of a new object (material, texture,
// cube map, reflection strength, program texts) so that the user tunes it live.
//
// Owns its pages (child windows). The target record belongs to the scene tree and must outlive
// the run. The built objects are held by the wizard as well as by the scene graph, so a page
// never edits an object that a target without a place for a state set let go. A cancelled run
// keeps what was attached; the caller rebuilds its tree after any run that attached a state set.
// A finished GLSL-shader run gives the new program the shaders typed on its two pages.
// No numbered messages.
#include <osg/ref_ptr>

#include "CopyPolicy.h"
#include "MaterialEditing/WizardPanelPage.h"
#include "MaterialEditing/WizardStartPage.h"

class NodeData;
namespace osg {
class Material;
class Program;
class StateSet;
class TexEnvCombine;
class Texture2D;
class TextureCubeMap;
class VertexProgram;
}  // namespace osg

class MaterialWizard : public wxWizard {
 public:
  explicit MaterialWizard(wxWindow* parent);
  ~MaterialWizard() override;
  // A copy would share the dialog's native window and the child windows wx deletes with it.
  VANTOR_NO_COPY_NO_MOVE(MaterialWizard);

  void SetTarget(NodeData* target) { m_target = target; }
  // Builds the state set of the kind into the wizard's slots (none for the program kind).
  void BuildStateSet(MaterialKind kind);
  // Gives the built state set to the target's drawable, geode or group; true when it went there.
  bool AttachStateSet();
  // Whether a run has attached a state set to the target.
  bool HasAttached() const { return m_attached; }

  void OnPageChanging(wxWizardEvent& event);
  // Back is enabled only where the shown page has a previous page; the toolkit's wizard would
  // enable it on every page but the run's first, and Back on a page without a previous one would
  // then end the run as if finished.
  void OnPageChanged(wxWizardEvent& event);

  WizardStartPage* GetStartPage() const { return m_startPage; }
  CubeMapPage* GetCubeMapPage() const { return m_cubeMapPage; }
  WizardPigmentPage* GetPigmentPage() const { return m_pigmentPage; }
  TextureImagePage* GetTextureImagePage() const { return m_textureImagePage; }
  WizardReflectionStrengthPage* GetReflectionPage() const { return m_reflectionPage; }
  VertexProgramPage* GetVertexProgramPage() const { return m_vertexProgramPage; }
  FragmentPage* GetFragmentProgramPage() const { return m_fragmentProgramPage; }
  FragmentShaderPage* GetFragmentShaderPage() const { return m_fragmentShaderPage; }
  VertexShaderPage* GetVertexShaderPage() const { return m_vertexShaderPage; }
  MaterialKind GetKind() const { return m_kind; }
  osg::StateSet* GetStateSet() const;
  osg::Material* GetMaterial() const;
  osg::Texture2D* GetTexture() const;
  osg::TextureCubeMap* GetCubeMap() const;
  osg::TexEnvCombine* GetCombine() const;
  osg::Program* GetProgram() const;

 private:
  void CreatePages();
  // Hands the page about to be shown the object it edits.
  void preparePage(wxWizardPage* page);
  // Gives the shader program a vertex and a fragment shader made from the texts of the two
  // shader pages (a page left empty gives none).
  void addShadersFromPages();

  WizardStartPage* m_startPage = nullptr;
  CubeMapPage* m_cubeMapPage = nullptr;
  WizardPigmentPage* m_pigmentPage = nullptr;
  TextureImagePage* m_textureImagePage = nullptr;
  WizardReflectionStrengthPage* m_reflectionPage = nullptr;
  VertexProgramPage* m_vertexProgramPage = nullptr;
  FragmentPage* m_fragmentProgramPage = nullptr;
  FragmentShaderPage* m_fragmentShaderPage = nullptr;
  VertexShaderPage* m_vertexShaderPage = nullptr;
  MaterialKind m_kind = SimpleTexture;
  NodeData* m_target = nullptr;
  bool m_attached = false;
  osg::ref_ptr<osg::StateSet> m_stateSet;
  osg::ref_ptr<osg::Material> m_material;
  osg::ref_ptr<osg::Texture2D> m_texture;
  osg::ref_ptr<osg::TextureCubeMap> m_cubeMap;
  osg::ref_ptr<osg::TexEnvCombine> m_combine;
  osg::ref_ptr<osg::VertexProgram> m_vertexProgram;
  osg::ref_ptr<osg::Program> m_program;

  wxDECLARE_CLASS(MaterialWizard);
  wxDECLARE_EVENT_TABLE();
};
