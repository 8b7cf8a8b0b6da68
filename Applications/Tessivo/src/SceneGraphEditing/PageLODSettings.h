#pragma once
// The modal dialog that asks for the paged level-of-detail conversion's settings: the archive to
// write, the base name of the generated node and entry names, and whether every child is to be
// paged. It writes nothing itself; the caller reads the values after OK. OK is refused with
// "Please select a file." while the path is empty, and asks before an existing file would be
// overwritten. A top-level window owned by the toolkit until the caller's scope ends.
#include <wx/dialog.h>

#include "CopyPolicy.h"

class wxButton;
class wxCheckBox;
class wxCommandEvent;
class wxFilePickerCtrl;
class wxStaticText;
class wxStdDialogButtonSizer;
class wxTextCtrl;

class PageLODSettings : public wxDialog {
 public:
  PageLODSettings(wxWindow* parent, const wxString& title);
  ~PageLODSettings() override;
  // A copy would share the dialog's native window and the child windows wx deletes with it.
  VANTOR_NO_COPY_NO_MOVE(PageLODSettings);

  // OK's check: a path is chosen and, when its file exists, the user agrees to overwrite it.
  bool Validate() override;

  wxString GetPath() const;
  wxString GetBaseName() const;
  bool GetMakeAll() const;

  wxFilePickerCtrl* GetPicker() const { return m_picker; }
  wxTextCtrl* GetBaseNameField() const { return m_baseNameField; }
  wxCheckBox* GetMakeAllCheck() const { return m_makeAllCheck; }
  wxButton* GetOKButton() const { return m_okButton; }

 private:
  void CreateControls();
  void onOK(wxCommandEvent& event);

  wxFilePickerCtrl* m_picker = nullptr;
  wxStaticText* m_baseNameLabel = nullptr;
  wxTextCtrl* m_baseNameField = nullptr;
  wxCheckBox* m_makeAllCheck = nullptr;
  wxStdDialogButtonSizer* m_buttonSizer = nullptr;
  wxButton* m_okButton = nullptr;
  wxButton* m_cancelButton = nullptr;
};
