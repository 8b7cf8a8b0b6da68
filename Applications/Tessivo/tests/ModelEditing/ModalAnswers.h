#pragma once
// Answers a modal dialog that a command is about to open: once a dialog of the kind runs modal,
// lets the test work in it, presses OK, and ends it with Cancel when it is still open after that
// (a refused input). A command that opens no such dialog fails the test.
#include <functional>

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/toplevel.h>

#include "PanelHost.h"

namespace tessivotest {

template <class Dialog>
void AnswerModal(std::function<void(Dialog*)> fill) {
  wxTheApp->CallAfter([fill] {
    for (wxWindow* window : wxTopLevelWindows) {
      auto* dialog = dynamic_cast<Dialog*>(window);
      if (!dialog || !dialog->IsModal()) continue;
      fill(dialog);
      Send(dialog->FindWindow(wxID_OK), wxEVT_BUTTON);
      if (dialog->IsModal()) dialog->EndModal(wxID_CANCEL);
      return;
    }
    ADD_FAILURE() << "no dialog";
  });
}

}  // namespace tessivotest
