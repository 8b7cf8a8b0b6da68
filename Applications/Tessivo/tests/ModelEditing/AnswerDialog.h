#pragma once
// Answers the next modal dialog of a kind that a page opens: once it is up, lets `fill` type into
// it, presses OK, and Cancel when the dialog is still open after that (a refused input).
#include <functional>

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/dialog.h>
#include <wx/toplevel.h>

#include "PanelHost.h"

namespace tessivotest {

template <class Dialog>
void AnswerDialog(std::function<void(Dialog*)> fill) {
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
