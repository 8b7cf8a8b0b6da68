#pragma once
// The property panel of a scene object's point-of-interest sets. It holds the object it is
// handed; its tree and controls come with its editing. A child window of the property window.
#include "CopyPolicy.h"

#include <wx/panel.h>

class StaticObject;

class PoiSetPanel : public wxPanel {
 public:
  explicit PoiSetPanel(wxWindow* parent, const wxString& caption = wxEmptyString,
                       const wxSize& size = wxDefaultSize)
      : wxPanel(parent, wxID_ANY, wxDefaultPosition, size, wxTAB_TRAVERSAL, "panel") {
    SetLabel(caption);
  }
  VANTOR_NO_COPY_NO_MOVE(PoiSetPanel);

  // Takes the object (static or moveable); false for none.
  bool SetObject(StaticObject* object) {
    m_object = object;
    return object != nullptr;
  }
  StaticObject* GetObject() const { return m_object; }
  // Rebuilds the "Object POI Sets" tree.
  void UpdateTree() {}

 private:
  StaticObject* m_object = nullptr;
};
