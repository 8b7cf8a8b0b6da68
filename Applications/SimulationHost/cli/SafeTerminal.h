#pragma once
// What the host writes on the terminal shows every character of a name as text: a control
// character other than the line end and the tab (the escape that starts a terminal's command, a
// carriage return that would write over a line, a bell) and a byte that is not part of a UTF-8
// character (a file name in another encoding) are written as "\x1b", a control character of the
// range U+0080 to U+009F and a character that turns the direction of the text (a right-to-left
// override that would show a name backwards) as "\u009b", "\u202e" (PrintableText); the
// rest passes unchanged. While a SafeTerminal lives, all that the process writes to standard
// output and standard error through the C++ streams passes through TerminalText. Raises no
// numbered message.
//
// One per process, made first in main and ended on the host's one thread.
#include <streambuf>
#include <string>

#include "CopyPolicy.h"

namespace host {

// The text with each control character but "\n" and "\t", each character that turns the
// direction of the text and each byte that is not part of a UTF-8 character written as an escape.
std::string TerminalText(const std::string& text);

class SafeTerminal {
 public:
  SafeTerminal();
  ~SafeTerminal();
  // It puts the streams' buffers back when it ends: a copy would do so twice.
  VANTOR_NO_COPY_NO_MOVE(SafeTerminal);

 private:
  // Passes what is written to it on to `out` through TerminalText, holding back only the first
  // bytes of a UTF-8 character whose last bytes are still to come.
  class Escaping : public std::streambuf {
   public:
    explicit Escaping(std::streambuf* out) : m_out(out) {}
    // Writes the bytes held back, escaped.
    void Finish();

   protected:
    int_type overflow(int_type c) override;
    std::streamsize xsputn(const char* text, std::streamsize count) override;
    int sync() override;

   private:
    void pass();

    std::streambuf* m_out;
    std::string m_held;
  };

  std::streambuf* m_previousOut;
  std::streambuf* m_previousErr;
  Escaping m_out;
  Escaping m_err;
};

}  // namespace host
