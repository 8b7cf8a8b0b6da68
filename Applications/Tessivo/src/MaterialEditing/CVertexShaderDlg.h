#pragma once
// The material wizard's vertex-shader page panel: a vertex shader text that the page keeps
// for the user. "Load Program" reads a file into the text; "Apply" has nothing to write into,
// since the page holds no shader. A child window of its wizard page, owned by the toolkit's
// window tree. No numbered messages.
#include <wx/panel.h>

#include "CopyPolicy.h"

class wxCommandEvent;
class wxTextCtrl;

class CVertexShaderDlg : public wxPanel {
 public:
  CVertexShaderDlg(wxWindow* parent, const wxSize& size);
  // A copy would share the panel's native window and the child windows wx deletes with it.
  VANTOR_NO_COPY_NO_MOVE(CVertexShaderDlg);

  wxTextCtrl* GetSourceText() const { return m_sourceText; }

  void OnLoadProgram(wxCommandEvent& event);

 private:
  wxTextCtrl* m_sourceText = nullptr;

  wxDECLARE_CLASS(CVertexShaderDlg);
  wxDECLARE_EVENT_TABLE();
};
