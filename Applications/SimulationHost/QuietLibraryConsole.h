#pragma once
// While it lives, what the simulation library logs goes only to its log file, not to the
// terminal: the host swaps the console's buffer out and puts it back when it ends. Terminal()
// is the buffer the host writes its own lines to.
#include <iostream>

class QuietLibraryConsole {
 public:
  explicit QuietLibraryConsole(bool quiet) : m_saved(std::cout.rdbuf()) {
    if (quiet) std::cout.rdbuf(nullptr);
  }
  QuietLibraryConsole(const QuietLibraryConsole&) = delete;
  QuietLibraryConsole& operator=(const QuietLibraryConsole&) = delete;
  ~QuietLibraryConsole() {
    std::cout.rdbuf(m_saved);
    std::cout.clear();
  }
  std::streambuf* Terminal() const { return m_saved; }

 private:
  std::streambuf* m_saved;
};
