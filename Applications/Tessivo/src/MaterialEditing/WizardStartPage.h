#pragma once
// The material wizard's first page: a radio box of the eight kinds of material. Every choice
// rewires the page chain for that kind: the start page leads to the kind's first page, each page
// of the kind to the next, the first has no way back and the last finishes. A child window of the
// wizard; the other pages are the wizard's. No numbered messages.
#include <vector>

#include <wx/wizard.h>

#include "CopyPolicy.h"

class wxCommandEvent;
class wxRadioBox;

// The kinds, in the order of the radio box.
enum MaterialKind {
  SimpleTexture = 0,
  SimpleColor,
  CubeMap,
  ReflectivePigment,
  ReflectiveTexture,
  Glass,
  VertexFragmentProgram,
  GlslShader,
  MaterialKindCount
};

class WizardStartPage : public wxWizardPageSimple {
 public:
  explicit WizardStartPage(wxWizard* wizard);
  // A copy would share the page's native window and the child windows wx deletes with it.
  VANTOR_NO_COPY_NO_MOVE(WizardStartPage);

  MaterialKind GetKind() const;
  wxRadioBox* GetKindBox() const { return m_kindBox; }
  // The pages after the start page for a kind, in order.
  std::vector<wxWizardPageSimple*> PagesOf(MaterialKind kind) const;
  // Wires the chain for the kind.
  void ChainFor(MaterialKind kind);

  void OnKindSelected(wxCommandEvent& event);

  // The other pages, set by the wizard right after it makes them.
  wxWizardPageSimple* m_cubeMapPage = nullptr;
  wxWizardPageSimple* m_pigmentPage = nullptr;
  wxWizardPageSimple* m_textureImagePage = nullptr;
  wxWizardPageSimple* m_reflectionStrengthPage = nullptr;
  wxWizardPageSimple* m_vertexProgramPage = nullptr;
  wxWizardPageSimple* m_fragmentProgramPage = nullptr;
  wxWizardPageSimple* m_fragmentShaderPage = nullptr;
  wxWizardPageSimple* m_vertexShaderPage = nullptr;

 private:
  wxRadioBox* m_kindBox = nullptr;

  wxDECLARE_EVENT_TABLE();
};
