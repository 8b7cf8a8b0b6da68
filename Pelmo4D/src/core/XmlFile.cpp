/*
 * Reads a regular file whole in binary chunks, folds its line ends and hands the zero-padded text
 * to TinyXML, so the caller's document ends up holding either a tree or an error.
 */
#include "core/XmlFile.h"

#include <tinyxml.h>

#include <filesystem>
#include <fstream>

namespace Pelmo {

namespace {

// The parser reads at most a multi-byte character's length past any byte it stands on.
constexpr std::string::size_type kZeroMargin = 16;

}  // namespace

bool loadXmlDocument(const std::string& file, TiXmlDocument& document) {
  std::error_code error;
  std::ifstream in;
  if (std::filesystem::is_regular_file(file, error)) in.open(file, std::ios::binary);
  std::string raw;
  char chunk[4096];
  // A short last chunk makes read fail while gcount is still positive: 5000 bytes arrive as 4096
  // and then 904.
  while (in.is_open() && (in.read(chunk, sizeof chunk) || in.gcount() > 0))
    raw.append(chunk, static_cast<std::string::size_type>(in.gcount()));
  if (!in.is_open() || in.bad()) {
    document.SetError(TiXmlBase::TIXML_ERROR_OPENING_FILE, nullptr, nullptr,
                      TIXML_ENCODING_UNKNOWN);
    return false;
  }
  std::string text;
  text.reserve(raw.size() + kZeroMargin);
  for (std::string::size_type i = 0; i < raw.size(); ++i) {
    if (raw[i] != '\r') {
      text += raw[i];
    } else {
      text += '\n';
      // Skipping the "\n" of a pair keeps it one line end: "a\r\n\rb" becomes "a\n\nb".
      if (i + 1 < raw.size() && raw[i + 1] == '\n') ++i;
    }
  }
  text.append(kZeroMargin, '\0');
  document.Parse(text.c_str(), nullptr, TIXML_DEFAULT_ENCODING);
  return !document.Error();
}

}  // namespace Pelmo
