#pragma once
// The property panel of a state set and what it holds. It holds what the property window hands it;
// its controls come with its editing. A child window of the property window, owned by the toolkit's
// window tree.
#include "CopyPolicy.h"

#include <wx/panel.h>
#include <wx/treebase.h>

namespace osg {
class StateSet;
}

class StateSetPanel : public wxPanel {
 public:
  explicit StateSetPanel(wxWindow* parent, const wxString& caption = wxEmptyString,
                         const wxSize& size = wxDefaultSize)
      : wxPanel(parent, wxID_ANY, wxDefaultPosition, size, wxTAB_TRAVERSAL, "panel") {
    SetLabel(caption);
  }
  VANTOR_NO_COPY_NO_MOVE(StateSetPanel);

  void SetStateSet(osg::StateSet* stateSet, const wxTreeItemId& item) {
    m_stateSet = stateSet;
    m_item = item;
  }
  osg::StateSet* GetStateSet() const { return m_stateSet; }
  const wxTreeItemId& GetItem() const { return m_item; }

 private:
  osg::StateSet* m_stateSet = nullptr;
  wxTreeItemId m_item;
};
