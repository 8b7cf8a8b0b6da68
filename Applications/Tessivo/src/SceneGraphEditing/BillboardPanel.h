#pragma once
// The property panel of a billboard: its name and visibility, its axis and normal edited one
// component at a time (Enter in a field sets that component only), and its mode. The billboard is
// not owned. A child window of the property window, owned by the toolkit's window tree. Shows no
// messages; a field that does not begin with a number leaves its component unchanged.
#include <wx/panel.h>

#include "CopyPolicy.h"

namespace osg {
class Billboard;
}
class wxCheckBox;
class wxComboBox;
class wxCommandEvent;
class wxTextCtrl;

class BillboardPanel : public wxPanel {
 public:
  explicit BillboardPanel(wxWindow* parent, const wxString& caption = wxEmptyString,
                          const wxSize& size = wxDefaultSize);
  // A copy would share the panel's native window and the child windows wx deletes with it.
  VANTOR_NO_COPY_NO_MOVE(BillboardPanel);

  void SetBillboard(osg::Billboard* billboard);
  osg::Billboard* GetBillboard() const { return m_billboard; }

  wxTextCtrl* GetNameField() const { return m_nameField; }
  wxCheckBox* GetVisibleCheck() const { return m_visibleCheck; }
  // Fields 0-2 the axis, 3-5 the normal.
  wxTextCtrl* GetVectorField(int index) const { return m_vectorFields[index]; }
  wxComboBox* GetModeChoice() const { return m_modeChoice; }

  virtual void OnNameEnter(wxCommandEvent& event);
  virtual void OnVisible(wxCommandEvent& event);
  virtual void OnAxisX(wxCommandEvent& event);
  virtual void OnAxisY(wxCommandEvent& event);
  virtual void OnAxisZ(wxCommandEvent& event);
  virtual void OnNormalX(wxCommandEvent& event);
  virtual void OnNormalY(wxCommandEvent& event);
  virtual void OnNormalZ(wxCommandEvent& event);
  virtual void OnModeSelected(wxCommandEvent& event);

 private:
  void CreateControls();
  // Sets one component (0-2) of the axis or the normal from its field.
  void setComponent(bool axis, int component);

  osg::Billboard* m_billboard = nullptr;
  wxTextCtrl* m_nameField = nullptr;
  wxCheckBox* m_visibleCheck = nullptr;
  wxTextCtrl* m_vectorFields[6] = {};
  wxComboBox* m_modeChoice = nullptr;
};
