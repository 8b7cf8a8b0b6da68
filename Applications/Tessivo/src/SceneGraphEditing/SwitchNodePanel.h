#pragma once
// The property panel of a switch: its name, visibility and one check item per child, ticked when
// that child is on; a toggle writes the whole list back to the switch. The switch is not owned.
// A child window of the property window, owned by the toolkit's window tree. Shows no messages.
#include <wx/panel.h>

#include "CopyPolicy.h"

namespace osg {
class Switch;
}
class wxCheckBox;
class wxCheckListBox;
class wxCommandEvent;
class wxTextCtrl;

class SwitchNodePanel : public wxPanel {
 public:
  explicit SwitchNodePanel(wxWindow* parent, const wxString& caption = wxEmptyString,
                           const wxSize& size = wxDefaultSize);
  // A copy would share the panel's native window and the child windows wx deletes with it.
  VANTOR_NO_COPY_NO_MOVE(SwitchNodePanel);

  void SetSwitch(osg::Switch* node);
  osg::Switch* GetSwitch() const { return m_switch; }

  wxTextCtrl* GetNameField() const { return m_nameField; }
  wxCheckBox* GetVisibleCheck() const { return m_visibleCheck; }
  wxCheckListBox* GetChildList() const { return m_childList; }

  void OnName(wxCommandEvent& event);
  void OnVisible(wxCommandEvent& event);
  void OnChildToggled(wxCommandEvent& event);

 private:
  void CreateControls();

  wxTextCtrl* m_nameField = nullptr;
  wxCheckBox* m_visibleCheck = nullptr;
  wxCheckListBox* m_childList = nullptr;
  osg::Switch* m_switch = nullptr;

  wxDECLARE_CLASS(SwitchNodePanel);
  wxDECLARE_EVENT_TABLE();
};
