#pragma once
// The one way the editor asks the user something or tells the user something modally: message
// boxes, file choosers and single-line text prompts. The process holds one current asker; by
// default it shows the toolkit's dialogs. Tests install their own that answers from a script, so
// that no test waits on a dialog. The asker installed is not owned by this module.
#include "CopyPolicy.h"

#include <wx/string.h>

class wxWindow;

class AskUser {
 public:
  AskUser() = default;
  virtual ~AskUser() = default;
  VANTOR_DEFAULT_COPY_AND_MOVE(AskUser);

  // A modal message with the toolkit's button and icon style bits (wxOK, wxICON_ERROR, ...);
  // returns the button that ended it (wxID_OK, wxID_YES, wxID_NO or wxID_CANCEL).
  virtual int Message(wxWindow* parent, const wxString& text, const wxString& caption,
                      long style) = 0;
  // A modal file chooser with the toolkit's file-dialog style bits (wxFD_OPEN, wxFD_SAVE, ...);
  // returns the chosen path, or the empty text when the user cancelled.
  virtual wxString ChooseFile(wxWindow* parent, const wxString& message, const wxString& defaultDir,
                              const wxString& wildcard, long style) = 0;
  // A modal single-line text prompt starting with the default answer; false when cancelled.
  virtual bool AskText(wxWindow* parent, const wxString& message, const wxString& caption,
                       const wxString& defaultAnswer, wxString& answer) = 0;
};

// The current asker: the one last installed, else the toolkit's dialogs.
AskUser& TheAskUser();
// Installs an asker (null restores the toolkit's dialogs); returns the previous one, null when
// the dialogs were current.
AskUser* SetAskUser(AskUser* asker);
