#pragma once
// The property panel of a shader uniform. It holds what the property window hands it; its
// controls come with its editing. A child window of the property window, owned by the
// toolkit's window tree.
#include "CopyPolicy.h"

#include <wx/panel.h>

namespace osg {
class Uniform;
}

class UniformPanel : public wxPanel {
 public:
  explicit UniformPanel(wxWindow* parent, const wxString& caption = wxEmptyString,
                        const wxSize& size = wxDefaultSize)
      : wxPanel(parent, wxID_ANY, wxDefaultPosition, size, wxTAB_TRAVERSAL, "panel") {
    SetLabel(caption);
  }
  VANTOR_NO_COPY_NO_MOVE(UniformPanel);

  void SetUniform(osg::Uniform* uniform) { m_uniform = uniform; }
  osg::Uniform* GetUniform() const { return m_uniform; }

 private:
  osg::Uniform* m_uniform = nullptr;
};
