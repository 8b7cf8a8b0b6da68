#include "cli/SafeTerminal.h"

#include <iostream>

#include "Foundation/PrintableText.h"

namespace host {

namespace {

// The bytes a UTF-8 character that starts with this byte takes; 0 for a byte that starts none.
std::size_t utf8Length(unsigned char first) {
  if (first >= 0xC2 && first <= 0xDF) return 2;
  if (first >= 0xE0 && first <= 0xEF) return 3;
  if (first >= 0xF0 && first <= 0xF4) return 4;
  return 0;
}

// Where the text ends in the first bytes of a UTF-8 character whose other bytes are still to
// come; the text's size when it does not.
std::size_t unfinishedCharacter(const std::string& text) {
  for (std::size_t back = 1; back <= 3 && back <= text.size(); ++back) {
    const auto byte = static_cast<unsigned char>(text[text.size() - back]);
    if (byte >= 0x80 && byte <= 0xBF) continue;
    return utf8Length(byte) > back ? text.size() - back : text.size();
  }
  return text.size();
}

}  // namespace

std::string TerminalText(const std::string& text) { return PrintableText(text); }

SafeTerminal::SafeTerminal()
    : m_previousOut(std::cout.rdbuf()),
      m_previousErr(std::cerr.rdbuf()),
      m_out(m_previousOut),
      m_err(m_previousErr) {
  std::cout.rdbuf(&m_out);
  std::cerr.rdbuf(&m_err);
}

SafeTerminal::~SafeTerminal() {
  std::cout.flush();
  std::cerr.flush();
  m_out.Finish();
  m_err.Finish();
  std::cout.rdbuf(m_previousOut);
  std::cerr.rdbuf(m_previousErr);
}

void SafeTerminal::Escaping::Finish() {
  const std::string shown = TerminalText(m_held);
  m_held.clear();
  m_out->sputn(shown.data(), static_cast<std::streamsize>(shown.size()));
  m_out->pubsync();
}

SafeTerminal::Escaping::int_type SafeTerminal::Escaping::overflow(int_type c) {
  if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
  m_held += traits_type::to_char_type(c);
  pass();
  return c;
}

std::streamsize SafeTerminal::Escaping::xsputn(const char* text, std::streamsize count) {
  m_held.append(text, static_cast<std::size_t>(count));
  pass();
  return count;
}

int SafeTerminal::Escaping::sync() {
  pass();
  return m_out->pubsync();
}

void SafeTerminal::Escaping::pass() {
  const std::size_t end = unfinishedCharacter(m_held);
  const std::string shown = TerminalText(m_held.substr(0, end));
  m_held.erase(0, end);
  m_out->sputn(shown.data(), static_cast<std::streamsize>(shown.size()));
}

}  // namespace host
