#include "SafeTerminal.h"

#include <cstdio>
#include <iostream>

#include "Foundation/SimXml.h"

namespace host {

namespace {

std::string escaped(const char* form, unsigned code) {
  char text[16];
  std::snprintf(text, sizeof text, form, code);
  return text;
}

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

std::string TerminalText(const std::string& text) {
  std::string shown;
  shown.reserve(text.size());
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t length = SimXml::Utf8SequenceLength(text, at);
    const auto first = static_cast<unsigned char>(text[at]);
    if (length == 0) {
      shown += escaped("\\x%02x", first);
      ++at;
      continue;
    }
    const auto second = length > 1 ? static_cast<unsigned char>(text[at + 1]) : 0u;
    if (length == 1 && ((first < 0x20 && first != '\n' && first != '\t') || first == 0x7F))
      shown += escaped("\\x%02x", first);
    else if (length == 2 && first == 0xC2 && second < 0xA0)
      shown += escaped("\\u%04x", second);
    else
      shown.append(text, at, length);
    at += length;
  }
  return shown;
}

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
