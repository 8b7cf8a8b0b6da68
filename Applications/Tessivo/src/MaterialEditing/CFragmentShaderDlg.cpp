/*
 * Panel of the wizard that holds a fragment shader's text: the constructor builds the page and
 * keeps its text field, and the load button hands that field to LoadIntoText; no shader object is
 * involved.
 */
#include "MaterialEditing/CFragmentShaderDlg.h"

#include <wx/intl.h>

#include "MaterialEditing/ShaderSourcePage.h"

wxIMPLEMENT_CLASS(CFragmentShaderDlg, wxPanel);

// clang-format off
wxBEGIN_EVENT_TABLE(CFragmentShaderDlg, wxPanel)
  EVT_BUTTON(shaderpages::ID_LOAD, CFragmentShaderDlg::OnLoadProgram)
wxEND_EVENT_TABLE()
    // clang-format on

    CFragmentShaderDlg::CFragmentShaderDlg(wxWindow* parent, const wxSize& size)
    : wxPanel() {
  m_sourceText = shaderpages::CreateShaderTextPage(this, parent, size, _("Fragment Shader"));
}

void CFragmentShaderDlg::OnLoadProgram(wxCommandEvent&) {
  shaderpages::LoadIntoText(this, m_sourceText);
}
