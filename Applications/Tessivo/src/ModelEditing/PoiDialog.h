#pragma once
// The modal dialog that makes a new point of interest in a set, or changes an existing point's
// relative position and influence radius (its name stays). OK writes the scene model itself: a
// name the set already holds is refused with a message and the dialog stays open; a new point goes
// to its set, which owns it. The dialog owns nothing in the model. Raises no numbered message.
#include "CopyPolicy.h"

#include <wx/dialog.h>

class ObjectPoi;
class ObjectPoiSet;
class wxTextCtrl;

class PoiDialog : public wxDialog {
 public:
  PoiDialog(wxWindow* parent, const wxString& title, const wxSize& size);
  ~PoiDialog() override;
  // A copy would share the dialog's native window and the child windows wx deletes with it.
  VANTOR_NO_COPY_NO_MOVE(PoiDialog);

  // The set that receives a new point or holds the edited one.
  void SetPoiSet(ObjectPoiSet* set) { m_set = set; }
  // Edits the point: its name shows and cannot be changed.
  void SetPoi(ObjectPoi* poi);
  wxTextCtrl* GetNameField() const { return m_nameField; }
  // 0 to 2 the relative x, y, z; 3 the influence radius.
  wxTextCtrl* GetValueField(int i) const { return m_values[i]; }
  void OnOK(wxCommandEvent& event);

 private:
  wxTextCtrl* m_nameField = nullptr;
  wxTextCtrl* m_values[4] = {};
  ObjectPoiSet* m_set = nullptr;
  ObjectPoi* m_poi = nullptr;
};
