#pragma once
// The toolkit started in the test's own process on a private X display, with one frame to hold
// the panel under test, and helpers that send a control's events as the toolkit would. The
// editor's questions are answered by a scripted asker; toolkit assertions fail the test.
#include <clocale>
#include <functional>
#include <string>

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/checkbox.h>
#include <wx/frame.h>
#include <wx/init.h>
#include <wx/listctrl.h>
#include <wx/textctrl.h>

#include "PrivateDisplay.h"
#include "ScriptedAskUser.h"

namespace tessivotest {

inline void FailOnPanelAssert(const wxString& file, int line, const wxString& func,
                              const wxString& cond, const wxString& msg) {
  ADD_FAILURE() << "toolkit assertion " << cond.utf8_string() << " " << msg.utf8_string() << " in "
                << func.utf8_string() << " at " << file.utf8_string() << ":" << line;
}

// An asker whose yes/no questions are answered from a script (missing answers say no).
class YesNoAskUser : public ScriptedAskUser {
 public:
  void AnswerYes(bool yes) { m_yes = yes; }
  int Message(wxWindow* parent, const wxString& text, const wxString& caption,
              long style) override {
    ScriptedAskUser::Message(parent, text, caption, style);
    if (style & wxYES_NO) return m_yes ? wxID_YES : wxID_NO;
    return wxID_OK;
  }

 private:
  bool m_yes = false;
};

class PanelHost {
 public:
  PanelHost() {
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
    if (!m_display.Started()) {
      ADD_FAILURE() << "no private display";
      return;
    }
    wxApp::SetInstance(new wxApp);
    int argc = 1;
    char name[] = "panels";
    char* argv[] = {name, nullptr};
    m_started = wxEntryStart(argc, argv);
    if (!m_started) {
      ADD_FAILURE() << "toolkit start failed";
      return;
    }
    wxSetAssertHandler(&FailOnPanelAssert);
    wxTheApp->CallOnInit();
    m_frame = new wxFrame(nullptr, wxID_ANY, "panels", wxDefaultPosition, wxSize(600, 700));
    m_frame->Show();
  }
  ~PanelHost() {
    if (!m_started) return;
    m_frame->Destroy();
    Pump();
    wxTheApp->OnExit();
    wxEntryCleanup();
  }
  // A copy would destroy the frame and clean the toolkit up twice.
  VANTOR_NO_COPY_NO_MOVE(PanelHost);

  bool Started() const { return m_started; }
  wxFrame* Frame() const { return m_frame; }
  YesNoAskUser& Asker() { return m_asker; }

  void Pump(int rounds = 3) {
    for (int i = 0; i < rounds; ++i) {
      wxTheApp->Yield(true);
      wxTheApp->ProcessPendingEvents();
    }
  }

 private:
  vantortest::PrivateDisplay m_display;
  YesNoAskUser m_asker;
  bool m_started = false;
  wxFrame* m_frame = nullptr;
};

// Sends a command event of the type from the control, as a click or a choice would.
inline void Send(wxWindow* control, wxEventType type, int value = 0) {
  wxCommandEvent event(type, control->GetId());
  event.SetEventObject(control);
  event.SetInt(value);
  control->GetEventHandler()->ProcessEvent(event);
}

// Ticks or clears the check box and sends its click.
inline void Tick(wxCheckBox* box, bool ticked) {
  box->SetValue(ticked);
  Send(box, wxEVT_CHECKBOX, ticked ? 1 : 0);
}

// Types the text into the field and presses Enter.
inline void Enter(wxTextCtrl* field, const wxString& text) {
  field->ChangeValue(text);
  Send(field, wxEVT_TEXT_ENTER);
}

// Runs f in the C locale, where the C library's multibyte conversion knows only ASCII.
inline void InCLocale(const std::function<void()>& f) {
  const char* current = std::setlocale(LC_ALL, nullptr);
  const std::string saved = current ? current : "C";
  std::setlocale(LC_ALL, "C");
  f();
  std::setlocale(LC_ALL, saved.c_str());
}

// Selects the row of the list control and sends its selection event.
inline void SelectRow(wxListCtrl* list, long row) {
  list->SetItemState(row, wxLIST_STATE_SELECTED, wxLIST_STATE_SELECTED);
  wxListEvent event(wxEVT_LIST_ITEM_SELECTED, list->GetId());
  event.SetEventObject(list);
  event.SetIndex(row);
  list->GetEventHandler()->ProcessEvent(event);
}

}  // namespace tessivotest
