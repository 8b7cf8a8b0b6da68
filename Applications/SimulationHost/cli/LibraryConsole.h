#pragma once
// What the simulation library writes on the console (standard output), as the hosts show it. The
// library writes each log text there in one piece (KestrumObject::SimLog). Showing everything,
// the console stays as it is. Otherwise, while the object lives, the library's texts stay in its
// log file alone, but for its warnings: each text that begins "WARNING " goes to standard error
// after the program's name, once, however often the library repeats it (a file read again for
// every user gives the same warning each time); the warnings of the numbers the host names stay
// in the log (those that are no news to the user). A host may name other texts the terminal
// shows like warnings, by their beginning (the library's sentence of an XML file it cannot parse,
// "XML file ", which says why before the fatal error that follows it). The library's fatal errors
// reach the terminal through the fatal-error handler, not through the console. Terminal() is the
// buffer the host writes its own lines to.
//
// One console per process, made and ended on the host's one thread.
#include <iostream>
#include <set>
#include <string>
#include <vector>

#include "CopyPolicy.h"

class LibraryConsole {
 public:
  enum class Shows { Everything, WarningsOnce };

  LibraryConsole(Shows shows, const std::string& program,
                 const std::set<std::string>& logOnly = std::set<std::string>(),
                 const std::vector<std::string>& shownToo = std::vector<std::string>());
  ~LibraryConsole();
  // Standard output writes into this console's buffer; a copy would put the terminal back twice.
  VANTOR_NO_COPY_NO_MOVE(LibraryConsole);

  std::streambuf* Terminal() const { return m_terminal; }

  // The warnings shown so far, and a process that carries on from another's state (a worker taking
  // up another batch's runs) putting them as that one left them.
  const std::set<std::string>& Shown() const { return m_warnings.Shown(); }
  void SetShown(const std::set<std::string>& shown) { m_warnings.SetShown(shown); }

 private:
  // Passes the warnings among the texts written to it on to standard error, each once.
  class Warnings : public std::streambuf {
   public:
    Warnings(const std::string& program, const std::set<std::string>& logOnly,
             const std::vector<std::string>& shownToo)
        : m_program(program), m_logOnly(logOnly), m_shownToo(shownToo) {}
    const std::set<std::string>& Shown() const { return m_shown; }
    void SetShown(const std::set<std::string>& shown) { m_shown = shown; }

   protected:
    std::streamsize xsputn(const char* text, std::streamsize count) override;
    int_type overflow(int_type c) override;

   private:
    // Whether the text is one the terminal shows.
    bool shows(const std::string& text) const;

    std::string m_program;
    std::set<std::string> m_logOnly;
    std::vector<std::string> m_shownToo;
    std::set<std::string> m_shown;
  };

  std::streambuf* m_terminal;
  Warnings m_warnings;
  bool m_swapped;
};
