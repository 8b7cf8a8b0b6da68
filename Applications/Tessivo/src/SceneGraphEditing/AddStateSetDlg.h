#pragma once
// The state-set library dialog: lists every "*.osg" file of a library folder and of all its
// subfolders, hidden ones included, by full path, and previews the HTML page of the same path and
// base name (".html") of the entry selected, or a fixed "No Information Available" page. OK keeps
// the selected path for the opener, which reads it. The library is only read. Built on the
// opener's stack for one run. No numbered messages; a missing folder gives an empty list.
#include <string>

#include <wx/dialog.h>
#include <osg/ref_ptr>

#include "CopyPolicy.h"

class wxCommandEvent;
class wxHtmlWindow;
class wxListBox;
class wxStaticText;
class wxStdDialogButtonSizer;
class wxBoxSizer;
namespace osg {
class Object;
}

class AddStateSetDlg : public wxDialog {
 public:
  enum { ID_LIST = 10000 };

  AddStateSetDlg(wxWindow* parent, const wxString& title);
  // A copy would share the dialog's native window and the child windows wx deletes with it.
  VANTOR_NO_COPY_NO_MOVE(AddStateSetDlg);

  // Fills the list from the library folder; called once, before ShowModal.
  void FillList(const wxString& folder);
  // The entry chosen by OK (a full path); empty until then or when nothing was selected.
  wxString GetSelectedFile() const { return m_selectedFile; }
  // The description page of an entry: its path with the text after the last "." made "html".
  static wxString DescriptionOf(const wxString& entry);
  // Reads the object a library file holds (ReadLibraryEntry); null when it cannot be read. The
  // read is made first by the checking program brivant-entry-check, found beside the program
  // that runs, in a process of its own: a file the library's reader crashes on, or that takes it
  // over ten seconds, gives null too, and so does a check that cannot be started. The windows
  // stay drawn while the check runs.
  static osg::ref_ptr<osg::Object> ReadEntry(const std::string& file);

  wxListBox* GetList() const { return m_list; }
  wxHtmlWindow* GetPreview() const { return m_preview; }

  void OnListSelected(wxCommandEvent& event);
  void OnOK(wxCommandEvent& event);

 private:
  void CreateControls();

  wxStaticText* m_title = nullptr;
  wxListBox* m_list = nullptr;
  wxHtmlWindow* m_preview = nullptr;
  wxStdDialogButtonSizer* m_buttonSizer = nullptr;
  wxBoxSizer* m_top = nullptr;
  wxString m_path;
  wxString m_selectedFile;

  wxDECLARE_CLASS(AddStateSetDlg);
  wxDECLARE_EVENT_TABLE();
};
