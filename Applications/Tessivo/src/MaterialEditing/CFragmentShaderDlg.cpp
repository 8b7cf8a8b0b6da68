#include "MaterialEditing/CFragmentShaderDlg.h"

#include <wx/intl.h>
#include <wx/textctrl.h>

#include "MaterialEditing/ShaderSourcePage.h"

// clang-format off
wxBEGIN_EVENT_TABLE(CFragmentShaderDlg, wxPanel)
  EVT_BUTTON(shaderpages::ID_LOAD, CFragmentShaderDlg::OnLoadProgram)
wxEND_EVENT_TABLE()
    // clang-format on

    CFragmentShaderDlg::CFragmentShaderDlg(wxWindow* parent, const wxSize& size)
    : wxPanel() {
  m_sourceText =
      shaderpages::CreateSourcePage(this, parent, size, _("Fragment Shader"), wxSize(250, 250),
                                    false, _("Load Program"), _("Load a vertex shader from a file"))
          .source;
}

void CFragmentShaderDlg::OnLoadProgram(wxCommandEvent&) {
  wxString text;
  if (shaderpages::ChooseSourceFile(this, _("Select a file"), text))
    m_sourceText->ChangeValue(text);
}
