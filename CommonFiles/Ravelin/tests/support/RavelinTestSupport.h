#pragma once
// Helpers of the modality-tools tests: a Qt application without a display, observing message
// boxes and fatal error boxes without ending the test process, files written from texts, and a
// recording module class for the manager tests.
#include <QApplication>
#include <cstdlib>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "MessageBox/MessageBox.h"
#include "Module.h"
#include "MultimodalMessages.h"
#include "RavelinFatalError.h"

namespace ravelintest {

// Modules own Qt widgets, so every test that builds one needs an application; the offscreen
// platform needs no display.
inline void EnsureQtApplication() {
  if (QApplication::instance()) return;
  if (!std::getenv("QT_QPA_PLATFORM")) setenv("QT_QPA_PLATFORM", "offscreen", 1);
  static int argc = 1;
  static char name[] = "RavelinTests";
  static char* argv[] = {name, nullptr};
  new QApplication(argc, argv);
}

struct Box {
  std::string caption;
  std::string text;
  platform::MessageIcon icon;
};

// Records every box shown while it lives instead of writing it to standard error.
class BoxRecorder {
 public:
  BoxRecorder() {
    m_previous = platform::SetMessagePresenter(
        [this](const std::string& c, const std::string& t, platform::MessageIcon i) {
          boxes.push_back({c, t, i});
        });
  }
  ~BoxRecorder() { platform::SetMessagePresenter(m_previous); }
  // The installed presenter records into this object; a copy would restore the previous one twice.
  BoxRecorder(const BoxRecorder&) = delete;
  BoxRecorder& operator=(const BoxRecorder&) = delete;
  std::vector<Box> boxes;

 private:
  platform::MessagePresenter m_previous;
};

// Runs f with the throwing error-exit handler; returns the fatal box text, or "" when f returned.
inline std::string ErrorBoxOf(const std::function<void()>& f) {
  Ravelix::ErrorExitHandler previous =
      Ravelix::SetErrorExitHandler(&Ravelix::ThrowingErrorExitHandler);
  std::string text;
  try {
    f();
  } catch (const Ravelix::RavelinFatalError& e) {
    text = e.what();
  }
  Ravelix::SetErrorExitHandler(previous);
  return text;
}

inline void WriteFile(const std::string& path, const std::string& text) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << text;
}

inline std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// A module that writes what happens to it into a shared journal.
class RecordingModule : public Ravelix::Module {
 public:
  RecordingModule(Ravelix::Module::Type type, unsigned subType, std::string subTypeText,
                  std::vector<std::string>* journal)
      : Module(type),
        m_subType(subType),
        m_subTypeText(std::move(subTypeText)),
        m_journal(journal) {}
  ~RecordingModule() override { note("delete"); }
  RecordingModule(const RecordingModule&) = default;
  RecordingModule& operator=(const RecordingModule&) = default;

  std::string GetSubTypeStr() const override { return m_subTypeText; }
  void Initialize() override { note("initialize"); }
  void Terminate() override { note("terminate"); }
  void note(const std::string& what) {
    if (m_journal) m_journal->push_back(what + " " + GetName());
  }
  void Say(const std::string& text) { log(text.c_str()); }

  unsigned m_subType;
  std::string m_subTypeText;
  std::vector<std::string>* m_journal;
};

}  // namespace ravelintest
