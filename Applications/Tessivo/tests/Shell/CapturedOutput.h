#pragma once
// What the process writes to standard error (the editor's log) while the object lives, and what
// the command-line parser prints (its usage and errors).
#include <unistd.h>

#include <cstdio>
#include <string>

#include <wx/msgout.h>

#include "TestSupport.h"

namespace tessivotest {

class CapturedStderr {
 public:
  explicit CapturedStderr(std::string path) : m_path(std::move(path)) {
    std::fflush(stderr);
    m_saved = dup(2);
    std::FILE* file = std::fopen(m_path.c_str(), "w");
    dup2(fileno(file), 2);
    std::fclose(file);
  }
  ~CapturedStderr() { Text(); }
  // A copy would restore standard error and close the saved descriptor twice.
  VANTOR_NO_COPY_NO_MOVE(CapturedStderr);

  // Ends the capture (once) and returns what was written.
  std::string Text() {
    if (m_saved >= 0) {
      std::fflush(stderr);
      dup2(m_saved, 2);
      close(m_saved);
      m_saved = -1;
    }
    return vantor::test::ReadFile(m_path);
  }

 private:
  std::string m_path;
  int m_saved = -1;
};

// Collects the parser's usage and error texts.
class CollectedMessages : public wxMessageOutput {
 public:
  CollectedMessages() : m_previous(wxMessageOutput::Set(this)) {}
  ~CollectedMessages() override { wxMessageOutput::Set(m_previous); }
  // wx writes into this object; a copy would put the previous output back twice.
  VANTOR_NO_COPY_NO_MOVE(CollectedMessages);

  void Output(const wxString& text) override { m_text += text.utf8_string() + "\n"; }
  const std::string& Text() const { return m_text; }

 private:
  wxMessageOutput* m_previous;
  std::string m_text;
};

}  // namespace tessivotest
