#include "Foundation/PrintableText.h"

#include <cstdio>

#include "Foundation/SimXml.h"

namespace {

// The code of the UTF-8 character of `length` bytes at `at`, which Utf8SequenceLength found whole.
unsigned codePoint(const std::string& text, std::size_t at, std::size_t length) {
  const auto first = static_cast<unsigned char>(text[at]);
  unsigned code = length == 1 ? first : first & (0x7Fu >> length);
  for (std::size_t i = 1; i < length; ++i)
    code = (code << 6) | (static_cast<unsigned char>(text[at + i]) & 0x3Fu);
  return code;
}

// Whether the character turns the direction in which the text that follows it is shown.
bool turnsDirection(unsigned code) {
  return code == 0x061C || code == 0x200E || code == 0x200F || (code >= 0x202A && code <= 0x202E) ||
         (code >= 0x2066 && code <= 0x2069);
}

}  // namespace

std::string PrintableText(const std::string& text) {
  std::string shown;
  shown.reserve(text.size());
  char escape[16];
  for (std::size_t at = 0; at < text.size();) {
    const std::size_t length = SimXml::Utf8SequenceLength(text, at);
    const unsigned code =
        length == 0 ? static_cast<unsigned char>(text[at]) : codePoint(text, at, length);
    if (length == 0 || (code < 0x20 && code != '\n' && code != '\t') || code == 0x7F) {
      std::snprintf(escape, sizeof escape, "\\x%02x", code);
      shown += escape;
    } else if ((code >= 0x80 && code <= 0x9F) || turnsDirection(code) || code == 0xFFFE ||
               code == 0xFFFF) {
      std::snprintf(escape, sizeof escape, "\\u%04x", code);
      shown += escape;
    } else {
      shown.append(text, at, length);
    }
    at += length == 0 ? 1 : length;
  }
  return shown;
}
