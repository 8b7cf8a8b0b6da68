/*
 * Swaps in a fatal handler that throws while one step runs, turns the caught exception into text,
 * and puts the previous handler back before the message box opens.
 */
#include "Shell/KeepEditorOnFatal.h"

#include <wx/msgdlg.h>

#include "Foundation/KestrumObject.h"
#include "Shell/AskUser.h"

bool KeepEditorOnFatal(wxWindow* parent, const std::function<void()>& step) {
  KestrumObject::FatalErrorHandler previous =
      KestrumObject::SetFatalErrorHandler(&KestrumObject::ThrowingFatalErrorHandler);
  bool ended = true;
  wxString text;
  try {
    step();
  } catch (const KestrumFatalError& error) {
    ended = false;
    text = wxString::FromUTF8(error.what());
  }
  KestrumObject::SetFatalErrorHandler(previous);
  if (!ended) TheAskUser().Message(parent, text, "Error", wxOK | wxICON_ERROR);
  return ended;
}
