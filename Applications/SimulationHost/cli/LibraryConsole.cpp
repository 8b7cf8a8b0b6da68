#include "cli/LibraryConsole.h"

LibraryConsole::LibraryConsole(Shows shows, const std::string& program,
                               const std::set<std::string>& logOnly,
                               const std::vector<std::string>& shownToo)
    : m_terminal(std::cout.rdbuf()),
      m_warnings(program, logOnly, shownToo),
      m_swapped(shows == Shows::WarningsOnce) {
  if (m_swapped) std::cout.rdbuf(&m_warnings);
}

LibraryConsole::~LibraryConsole() {
  if (!m_swapped) return;
  std::cout.rdbuf(m_terminal);
  std::cout.clear();
}

bool LibraryConsole::Warnings::shows(const std::string& text) const {
  static const std::string kWarning = "WARNING ";
  if (text.compare(0, kWarning.size(), kWarning) == 0)
    return m_logOnly.count(text.substr(kWarning.size(), 4)) == 0;
  for (const std::string& beginning : m_shownToo)
    if (text.compare(0, beginning.size(), beginning) == 0) return true;
  return false;
}

std::streamsize LibraryConsole::Warnings::xsputn(const char* text, std::streamsize count) {
  std::string warning(text, static_cast<std::size_t>(count));
  if (!shows(warning)) return count;
  while (!warning.empty() && warning.back() == '\n') warning.pop_back();
  if (m_shown.insert(warning).second) std::cerr << m_program << ": " << warning << std::endl;
  return count;
}

// A single character is never a warning of its own.
LibraryConsole::Warnings::int_type LibraryConsole::Warnings::overflow(int_type c) {
  return traits_type::not_eof(c);
}
