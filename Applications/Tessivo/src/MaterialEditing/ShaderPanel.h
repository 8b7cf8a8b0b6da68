#pragma once
// The property panel of a shader's source. It holds what the property window hands it; its
// controls come with its editing. A child window of the property window, owned by the
// toolkit's window tree.
#include "CopyPolicy.h"

#include <wx/panel.h>

namespace osg {
class Shader;
}

class ShaderPanel : public wxPanel {
 public:
  explicit ShaderPanel(wxWindow* parent, const wxString& caption = wxEmptyString,
                       const wxSize& size = wxDefaultSize)
      : wxPanel(parent, wxID_ANY, wxDefaultPosition, size, wxTAB_TRAVERSAL, "panel") {
    SetLabel(caption);
  }
  VANTOR_NO_COPY_NO_MOVE(ShaderPanel);

  void SetShader(osg::Shader* shader) { m_shader = shader; }
  osg::Shader* GetShader() const { return m_shader; }

 private:
  osg::Shader* m_shader = nullptr;
};
