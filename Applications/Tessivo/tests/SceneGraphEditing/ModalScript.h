#pragma once
// Answers the modal dialogs a test opens without showing them: each ShowModal runs the next step
// of the script on the dialog (which may fill its controls and press its buttons) and returns
// what the step returns. A modal dialog beyond the script fails the test and is cancelled.
#include <deque>
#include <functional>

#include <gtest/gtest.h>
#include <wx/dialog.h>
#include <wx/modalhook.h>

#include "CopyPolicy.h"

namespace tessivotest {

class ModalScript : public wxModalDialogHook {
 public:
  using Step = std::function<int(wxDialog*)>;
  explicit ModalScript(std::deque<Step> steps) : m_steps(std::move(steps)) { Register(); }
  ~ModalScript() override {
    Unregister();
    EXPECT_TRUE(m_steps.empty()) << m_steps.size() << " modal dialogs were not opened";
  }
  // Registered by address; a copy would unregister the dialog hook a second time.
  VANTOR_NO_COPY_NO_MOVE(ModalScript);

  int Opened() const { return m_opened; }

 protected:
  int Enter(wxDialog* dialog) override {
    ++m_opened;
    if (m_steps.empty()) {
      ADD_FAILURE() << "unexpected modal dialog " << dialog->GetTitle().utf8_string();
      return wxID_CANCEL;
    }
    Step step = std::move(m_steps.front());
    m_steps.pop_front();
    return step(dialog);
  }

 private:
  std::deque<Step> m_steps;
  int m_opened = 0;
};

}  // namespace tessivotest
