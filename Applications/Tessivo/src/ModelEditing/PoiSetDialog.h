#pragma once
// The modal dialog that names a new point-of-interest set of the POI set panel's object, or
// renames an existing set. OK writes the scene model itself: a taken name is refused with a
// message and the dialog stays open; a new set goes to its object, which owns it. The dialog owns
// nothing in the model. Raises no numbered message.
#include "CopyPolicy.h"

#include <wx/dialog.h>

class ObjectPoiSet;
class PoiSetPanel;
class wxTextCtrl;

class PoiSetDialog : public wxDialog {
 public:
  PoiSetDialog(PoiSetPanel* panel, const wxString& title, const wxSize& size);
  ~PoiSetDialog() override;
  // A copy would share the dialog's native window and the child windows wx deletes with it.
  VANTOR_NO_COPY_NO_MOVE(PoiSetDialog);

  // Edits the set: its name shows in the name field.
  void SetPoiSet(ObjectPoiSet* set);
  wxTextCtrl* GetNameField() const { return m_nameField; }
  void OnOK(wxCommandEvent& event);

 private:
  PoiSetPanel* m_panel;
  wxTextCtrl* m_nameField = nullptr;
  ObjectPoiSet* m_set = nullptr;
};
