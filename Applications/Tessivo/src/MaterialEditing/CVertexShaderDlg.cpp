/*
 * Panel of the wizard that holds a vertex shader's text: the only button bound here is the load
 * button, which passes the text field built by the constructor to LoadIntoText.
 */
#include "MaterialEditing/CVertexShaderDlg.h"

#include <wx/intl.h>

#include "MaterialEditing/ShaderSourcePage.h"

wxIMPLEMENT_CLASS(CVertexShaderDlg, wxPanel);

// clang-format off
wxBEGIN_EVENT_TABLE(CVertexShaderDlg, wxPanel)
  EVT_BUTTON(shaderpages::ID_LOAD, CVertexShaderDlg::OnLoadProgram)
wxEND_EVENT_TABLE()
    // clang-format on

    CVertexShaderDlg::CVertexShaderDlg(wxWindow* parent, const wxSize& size)
    : wxPanel() {
  m_sourceText = shaderpages::CreateShaderTextPage(this, parent, size, _("Vertex Shader"));
}

void CVertexShaderDlg::OnLoadProgram(wxCommandEvent&) {
  shaderpages::LoadIntoText(this, m_sourceText);
}
