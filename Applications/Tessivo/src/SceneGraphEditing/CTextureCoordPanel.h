#pragma once
// The property panel of texture coordinates: the property window builds and places it like the
// others but no selection shows it, so it has no controls. A child window of the property
// window, owned by the toolkit's window tree.
#include "CopyPolicy.h"

#include <wx/panel.h>

class CTextureCoordPanel : public wxPanel {
 public:
  explicit CTextureCoordPanel(wxWindow* parent, const wxString& caption = wxEmptyString,
                              const wxSize& size = wxDefaultSize)
      : wxPanel(parent, wxID_ANY, wxDefaultPosition, size, wxTAB_TRAVERSAL, "panel") {
    SetLabel(caption);
  }
  // A copy would share the panel's native window and the child windows wx deletes with it.
  VANTOR_NO_COPY_NO_MOVE(CTextureCoordPanel);
};
