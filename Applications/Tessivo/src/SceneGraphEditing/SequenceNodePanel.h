#pragma once
// The property panel of a sequence node's timing. It holds what the property window hands it; its
// controls come with its editing. A child window of the property window, owned by the
// toolkit's window tree.
#include "CopyPolicy.h"

#include <wx/panel.h>

namespace osg {
class Sequence;
}

class SequenceNodePanel : public wxPanel {
 public:
  explicit SequenceNodePanel(wxWindow* parent, const wxString& caption = wxEmptyString,
                             const wxSize& size = wxDefaultSize)
      : wxPanel(parent, wxID_ANY, wxDefaultPosition, size, wxTAB_TRAVERSAL, "panel") {
    SetLabel(caption);
  }
  VANTOR_NO_COPY_NO_MOVE(SequenceNodePanel);

  void SetSequence(osg::Sequence* sequence) { m_sequence = sequence; }
  osg::Sequence* GetSequence() const { return m_sequence; }

 private:
  osg::Sequence* m_sequence = nullptr;
};
