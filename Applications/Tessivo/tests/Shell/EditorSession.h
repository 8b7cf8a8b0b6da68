#pragma once
// The editor started in the test's own process, on a private X display, in a fresh working
// folder (with "Data", "icons" and "icon1.ico") that is also HOME, so the settings file is the
// test's own. The editor's questions are answered by a scripted asker; toolkit assertions fail
// the test.
#include <signal.h>
#include <unistd.h>

#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>
#include <wx/app.h>
#include <wx/filefn.h>
#include <wx/init.h>
#include <wx/toplevel.h>
#include <wx/utils.h>

#include "PrivateDisplay.h"
#include "ScriptedAskUser.h"
#include "Shell/GraphicsWindowWX.h"
#include "Shell/TessivoApp.h"
#include "Shell/wxSceneFrame.h"
#include "TestSupport.h"

namespace tessivotest {

// The private display of the running session, ended by the crash handler below: a test that
// crashes would otherwise leave its Xvfb holding the test's output open, and CTest would wait for
// it until its time-out instead of reporting the crash.
inline pid_t& SessionDisplayPid() {
  static pid_t pid = 0;
  return pid;
}

inline void EndDisplayAndCrash(int signal) {
  if (SessionDisplayPid() > 0) kill(SessionDisplayPid(), SIGTERM);
  std::signal(signal, SIG_DFL);
  std::raise(signal);
}

inline void FailOnAssert(const wxString& file, int line, const wxString& func, const wxString& cond,
                         const wxString& msg) {
  ADD_FAILURE() << "toolkit assertion " << cond.utf8_string() << " " << msg.utf8_string() << " in "
                << func.utf8_string() << " at " << file.utf8_string() << ":" << line;
}

class EditorSession {
 public:
  EditorSession() : m_watchdog([this]() { watch(); }) {
    SessionDisplayPid() = m_display.Pid();
    for (int crash : {SIGSEGV, SIGABRT, SIGBUS, SIGFPE}) std::signal(crash, &EndDisplayAndCrash);
    for (const char* name : {"icons", "icon1.ico"}) {
      const std::string target = vantor::test::SourceDir() + "/Data/Tessivo/" + name;
      EXPECT_EQ(symlink(target.c_str(), m_dir.File(name).c_str()), 0);
    }
    if (const char* home = std::getenv("HOME")) m_home = home;
    setenv("HOME", m_dir.Path().c_str(), 1);
    setenv("LIBGL_ALWAYS_SOFTWARE", "1", 1);
  }
  ~EditorSession() {
    if (m_started) {
      // The frame may be gone already (closed by the test).
      wxSceneFrame* frame = Frame();
      if (frame && wxTopLevelWindows.Find(frame)) frame->Destroy();
      Pump(2);
      wxTheApp->OnExit();
      wxEntryCleanup();
    }
    setenv("HOME", m_home.c_str(), 1);
    {
      std::lock_guard<std::mutex> lock(m_watchMutex);
      m_ended = true;
    }
    m_watchCondition.notify_all();
    m_watchdog.join();
    SessionDisplayPid() = 0;
  }
  // A copy would share the watchdog thread and end the editor session twice.
  VANTOR_NO_COPY_NO_MOVE(EditorSession);

  // Starts the toolkit and runs the editor's start-up with the arguments; the result of OnInit.
  bool Start(const std::vector<std::string>& arguments) {
    if (!m_display.Started()) {
      ADD_FAILURE() << "no private display";
      return false;
    }
    m_arguments = {"Brivant-3D"};
    m_arguments.insert(m_arguments.end(), arguments.begin(), arguments.end());
    for (std::string& a : m_arguments) m_argv.push_back(&a[0]);
    m_argv.push_back(nullptr);
    m_argc = static_cast<int>(m_arguments.size());
    m_app = new TheApp;
    wxApp::SetInstance(m_app);
    if (!wxEntryStart(m_argc, m_argv.data())) {
      ADD_FAILURE() << "toolkit start failed";
      return false;
    }
    m_started = true;
    wxSetAssertHandler(&FailOnAssert);
    const bool started = m_app->CallOnInit();
    if (started) WaitUntilShown();
    return started;
  }

  // Lets the toolkit handle its events and the frame render, n rounds.
  void Pump(int rounds) {
    for (int i = 0; i < rounds; ++i) {
      wxTheApp->Yield(true);
      wxTheApp->ProcessPendingEvents();
      wxTheApp->ProcessIdle();
      std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
  }

  // Pumps until the view is on screen and has drawn a few frames.
  void WaitUntilShown() {
    for (int i = 0; i < 300 && !(View() && View()->IsShownOnScreen()); ++i) Pump(1);
    Pump(10);
  }

  TheApp* App() const { return m_app; }
  wxSceneFrame* Frame() const { return m_app ? m_app->GetFrame() : nullptr; }
  GraphicsWindowWX* View() const { return Frame() ? Frame()->m_graphicsWindow : nullptr; }
  ScriptedAskUser& Asker() { return m_asker; }
  const vantor::test::ScopedWorkDir& Dir() const { return m_dir; }
  // The test program's own working folder, which outlives the session's.
  const std::string& StartDir() const { return m_startDir; }

  // Sends a menu or tool command to the frame.
  void Command(int id) {
    wxCommandEvent event(wxEVT_MENU, id);
    event.SetEventObject(Frame());
    Frame()->ProcessWindowEvent(event);
  }

 private:
  // A session that hangs ends as a crash (which also ends its display) instead of holding the
  // test until CTest's time-out.
  void watch() {
    std::unique_lock<std::mutex> lock(m_watchMutex);
    if (m_watchCondition.wait_for(lock, std::chrono::seconds(90), [this]() { return m_ended; }))
      return;
    std::fprintf(stderr, "the editor session did not end within 90 s\n");
    std::abort();
  }

  std::mutex m_watchMutex;
  std::condition_variable m_watchCondition;
  bool m_ended = false;
  std::thread m_watchdog;
  vantortest::PrivateDisplay m_display;
  std::string m_startDir = wxGetCwd().utf8_string();
  vantor::test::ScopedWorkDir m_dir;
  ScriptedAskUser m_asker;
  std::string m_home;
  std::vector<std::string> m_arguments;
  std::vector<char*> m_argv;
  int m_argc = 0;
  TheApp* m_app = nullptr;
  bool m_started = false;
};

}  // namespace tessivotest
