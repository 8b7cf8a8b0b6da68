/*
 * Edits the text of a vertex program and copies it into the owner's program object. Text flows one
 * way, from field to program: a program set by the owner is not shown in the field.
 */
#include "MaterialEditing/CVertexProgramDlg.h"

#include <wx/intl.h>
#include <wx/textctrl.h>
#include <osg/VertexProgram>

#include "MaterialEditing/ShaderSourcePage.h"

wxIMPLEMENT_CLASS(CVertexProgramDlg, wxPanel);

// clang-format off
wxBEGIN_EVENT_TABLE(CVertexProgramDlg, wxPanel)
  EVT_BUTTON(shaderpages::ID_LOAD, CVertexProgramDlg::OnLoadProgram)
  EVT_BUTTON(wxID_APPLY, CVertexProgramDlg::OnApply)
wxEND_EVENT_TABLE()
    // clang-format on

    CVertexProgramDlg::CVertexProgramDlg(wxWindow* parent, const wxSize& size)
    : wxPanel() {
  m_sourceText =
      shaderpages::CreateSourcePage(this, parent, size, _("Vertex Program"), wxSize(250, 250),
                                    false, _("Load Program"), wxEmptyString)
          .source;
}

// A choice that yields no text leaves both the field and the program as they were. Otherwise the
// program is updated at once, without waiting for Apply.
void CVertexProgramDlg::OnLoadProgram(wxCommandEvent&) {
  wxString text;
  if (!shaderpages::ChooseSourceFile(this, _("Choose a vertex program file"), text)) return;
  m_sourceText->ChangeValue(text);
  if (m_vertexProgram) m_vertexProgram->setVertexProgram(std::string(text.mb_str(wxConvLibc)));
}

// Sends the field as it stands, so edits typed after a load reach the program only here.
void CVertexProgramDlg::OnApply(wxCommandEvent&) {
  if (m_vertexProgram)
    m_vertexProgram->setVertexProgram(std::string(m_sourceText->GetValue().mb_str(wxConvLibc)));
}
