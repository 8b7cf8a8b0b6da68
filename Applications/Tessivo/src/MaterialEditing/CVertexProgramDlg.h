#pragma once
// The material wizard's vertex-program page panel: the text of an ARB vertex program, "Load
// Program" to read a file into the text and the program, "Apply" to hand the text to the
// program. The program is stored by the owner in `m_vertexProgram` (not owned, may be null: then
// the buttons only keep the text). A child window of its wizard page, owned by the toolkit's
// window tree. No numbered messages.
#include <wx/panel.h>

#include "CopyPolicy.h"

namespace osg {
class VertexProgram;
}
class wxCommandEvent;
class wxTextCtrl;

class CVertexProgramDlg : public wxPanel {
 public:
  CVertexProgramDlg(wxWindow* parent, const wxSize& size);
  // A copy would share the panel's native window and the child windows wx deletes with it.
  VANTOR_NO_COPY_NO_MOVE(CVertexProgramDlg);

  wxTextCtrl* GetSourceText() const { return m_sourceText; }

  void OnLoadProgram(wxCommandEvent& event);
  void OnApply(wxCommandEvent& event);

  // The program the buttons write into; set by the owner.
  osg::VertexProgram* m_vertexProgram = nullptr;

 private:
  wxTextCtrl* m_sourceText = nullptr;

  wxDECLARE_CLASS(CVertexProgramDlg);
  wxDECLARE_EVENT_TABLE();
};
