#pragma once
// A follow-up page of the material wizard: its prompt (lines of text, or a read-only text field),
// an optional horizontal rule 350 pixels long, and one embedded property panel that edits the
// object the wizard has just made. The page has no logic of its own. A child window of the
// wizard, owning its panel through the toolkit's window tree. No numbered messages.
#include <functional>
#include <vector>

#include <wx/sizer.h>
#include <wx/statline.h>
#include <wx/stattext.h>
#include <wx/textctrl.h>
#include <wx/wizard.h>

#include "CopyPolicy.h"

class CFragmentShaderDlg;
class CReflectionStrength;
class CVertexProgramDlg;
class CVertexShaderDlg;
class CubeMapPanel;
class MaterialEditorPanel;
class ShaderPanel;
class TextureEditPanel;

// How a page shows its prompt.
struct WizardPrompt {
  std::vector<wxString> lines;  // static texts, top to bottom
  bool asTextField = false;     // one read-only multi-line field (id 10007) instead
  bool rule = false;            // a horizontal rule below the prompt
};

template <class Panel>
class WizardPanelPage : public wxWizardPageSimple {
 public:
  WizardPanelPage(wxWizard* wizard, const WizardPrompt& prompt,
                  const std::function<Panel*(wxWindow*)>& makePanel)
      : wxWizardPageSimple(wizard) {
    auto* top = new wxBoxSizer(wxVERTICAL);
    SetSizer(top);
    for (const wxString& line : prompt.lines) {
      if (prompt.asTextField) {
        auto* field = new wxTextCtrl(this, 10007, line, wxDefaultPosition, wxSize(300, 50),
                                     wxTE_MULTILINE | wxTE_READONLY);
        top->Add(field, 0, wxEXPAND | wxALL, 5);
      } else {
        top->Add(new wxStaticText(this, wxID_STATIC, line), 0, wxALIGN_CENTER_HORIZONTAL | wxALL,
                 5);
      }
    }
    if (prompt.rule)
      top->Add(
          new wxStaticLine(this, wxID_STATIC, wxDefaultPosition, wxSize(350, -1), wxLI_HORIZONTAL),
          0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);
    m_panel = makePanel(this);
    top->Add(m_panel, 0, wxALIGN_CENTER_HORIZONTAL | wxALL, 5);
    top->Fit(this);
  }
  // A copy would share the page's native window and the child windows wx deletes with it.
  VANTOR_NO_COPY_NO_MOVE(WizardPanelPage);

  Panel* GetPanel() const { return m_panel; }

 private:
  Panel* m_panel = nullptr;
};

using WizardPigmentPage = WizardPanelPage<MaterialEditorPanel>;
using TextureImagePage = WizardPanelPage<TextureEditPanel>;
using CubeMapPage = WizardPanelPage<CubeMapPanel>;
using WizardReflectionStrengthPage = WizardPanelPage<CReflectionStrength>;
using VertexProgramPage = WizardPanelPage<CVertexProgramDlg>;
using FragmentPage = WizardPanelPage<ShaderPanel>;
using FragmentShaderPage = WizardPanelPage<CFragmentShaderDlg>;
using VertexShaderPage = WizardPanelPage<CVertexShaderDlg>;
