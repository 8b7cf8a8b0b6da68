/*
 * Routes the editor's questions to one replaceable object. TheAskUser reads the installed pointer
 * on each call and falls back to a dialog-based instance when it is null, so a swap through
 * SetAskUser takes effect at the next lookup. The pointer is plain shared state without a lock.
 */
#include "Shell/AskUser.h"

#include <wx/filedlg.h>
#include <wx/msgdlg.h>
#include <wx/textdlg.h>

namespace {

// The toolkit's own modal dialogs.
class DialogAskUser : public AskUser {
 public:
  DialogAskUser() = default;
  VANTOR_DEFAULT_COPY_AND_MOVE(DialogAskUser);

  int Message(wxWindow* parent, const wxString& text, const wxString& caption,
              long style) override {
    wxMessageDialog dialog(parent, text, caption, style);
    return dialog.ShowModal();
  }
  wxString ChooseFile(wxWindow* parent, const wxString& message, const wxString& defaultDir,
                      const wxString& wildcard, long style) override {
    wxFileDialog dialog(parent, message, defaultDir, wxEmptyString, wildcard, style,
                        wxDefaultPosition, wxDefaultSize, "filedlg");
    return dialog.ShowModal() == wxID_OK ? dialog.GetPath() : wxString();
  }
  bool AskText(wxWindow* parent, const wxString& message, const wxString& caption,
               const wxString& defaultAnswer, wxString& answer) override {
    wxTextEntryDialog dialog(parent, message, caption, defaultAnswer,
                             wxTextEntryDialogStyle | wxCENTRE);
    if (dialog.ShowModal() != wxID_OK) return false;
    // Written just on OK, so a cancelled prompt leaves the caller's text as it was.
    answer = dialog.GetValue();
    return true;
  }
};

DialogAskUser& dialogs() {
  static DialogAskUser instance;
  return instance;
}

// Returned by reference so that SetAskUser can assign through it; an installed asker must outlive
// its use here.
AskUser*& installed() {
  static AskUser* asker = nullptr;
  return asker;
}

}  // namespace

AskUser& TheAskUser() { return installed() ? *installed() : dialogs(); }

AskUser* SetAskUser(AskUser* asker) {
  AskUser* previous = installed();
  installed() = asker;
  return previous;
}
