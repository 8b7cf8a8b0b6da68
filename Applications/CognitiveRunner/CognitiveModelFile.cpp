#include "CognitiveModelFile.h"

#include <cmath>
#include <cstdlib>
#include <fstream>
#include <sstream>

namespace {

// The text of a number that is not finite ("inf", "nan", "1e999") that stands at begin; empty
// when the text there is a finite number or none.
std::string notFiniteText(const char* begin) {
  while (*begin == ' ' || *begin == '\t') ++begin;
  char* end = nullptr;
  const double value = std::strtod(begin, &end);
  if (end == begin || std::isfinite(value)) return std::string();
  return std::string(begin, static_cast<const char*>(end));
}

// The number after `key` (for example ":x ") at or after pos in the text; false when absent or
// not finite (then the refusal, if still empty, says where it stood).
bool numberAfter(const std::string& text, const std::string& key, std::string::size_type pos,
                 double& value, const std::string& what, std::string& refusal) {
  const std::string::size_type found = text.find(key, pos);
  if (found == std::string::npos) return false;
  const char* begin = text.c_str() + found + key.size();
  char* end = nullptr;
  const double read = std::strtod(begin, &end);
  if (end == begin) return false;
  if (!std::isfinite(read)) {
    if (refusal.empty())
      refusal = what + " holds \"" + notFiniteText(begin) + "\", which is not a finite number";
    return false;
  }
  value = read;
  return true;
}

}  // namespace

bool CognitiveModelFile::Read(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return false;
  std::stringstream text;
  text << in.rdbuf();
  Parse(text.str());
  return true;
}

void CognitiveModelFile::Parse(const std::string& text) {
  m_parameters.clear();
  m_words.clear();
  m_target = Box();
  m_hasTarget = false;
  m_refusal.clear();
  parseParameters(text);
  parseWordList(text);
  parseWordPositions(text);
  parseTarget(text);
}

CognitiveModelFile::Kind CognitiveModelFile::GetKind() const {
  if (m_hasTarget) return K_Locate;
  if (!m_words.empty()) return K_Read;
  return K_Unknown;
}

double CognitiveModelFile::GetParameter(const std::string& name, double fallback) const {
  const auto found = m_parameters.find(name);
  if (found == m_parameters.end()) return fallback;
  const char* begin = found->second.c_str();
  char* end = nullptr;
  const double value = std::strtod(begin, &end);
  return end == begin || !std::isfinite(value) ? fallback : value;
}

void CognitiveModelFile::parseParameters(const std::string& text) {
  std::istringstream lines(text);
  std::string line;
  while (std::getline(lines, line)) {
    if (line.size() < 2 || line[0] != '\t' || line[1] != ':') continue;
    std::istringstream fields(line.substr(2));
    std::string name;
    std::string value;
    if (!(fields >> name >> value)) continue;
    // The template's closing parenthesis may follow the last row's value.
    while (!value.empty() && value.back() == ')') value.pop_back();
    // The first row of a name counts.
    if (!m_parameters.emplace(name, value).second || !m_refusal.empty()) continue;
    const std::string notFinite = notFiniteText(value.c_str());
    if (!notFinite.empty())
      m_refusal = "the parameter \":" + name + "\" holds \"" + notFinite +
                  "\", which is not a finite number";
  }
}

void CognitiveModelFile::parseWordList(const std::string& text) {
  // The generator writes the word list at the start of a line.
  const std::string start = "\n(let* ((lis '(";
  std::string::size_type pos = text.find(start);
  if (pos == std::string::npos) return;
  pos += start.size();
  // Lisp strings up to the closing parenthesis of the list; \" and \\ stand for " and \.
  while (pos < text.size()) {
    while (pos < text.size() && (text[pos] == ' ' || text[pos] == '\t')) ++pos;
    if (pos >= text.size() || text[pos] != '"') break;
    Word word;
    for (++pos; pos < text.size() && text[pos] != '"'; ++pos) {
      if (text[pos] == '\\' && pos + 1 < text.size()) ++pos;
      word.text += text[pos];
    }
    if (pos >= text.size()) break;  // an unterminated string ends the list
    ++pos;
    m_words.push_back(word);
  }
}

void CognitiveModelFile::parseWordPositions(const std::string& text) {
  const std::string key = "(add-text-to-exp-window :text letter";
  std::string::size_type pos = 0;
  while ((pos = text.find(key, pos)) != std::string::npos) {
    pos += key.size();
    const long index = std::strtol(text.c_str() + pos, nullptr, 10) - 1;
    double x = 0.0;
    double y = 0.0;
    const std::string::size_type lineEnd = text.find(')', pos);
    auto position = [](long word, const char* field) {
      return "the \"" + std::string(field) + "\" of word " + std::to_string(word + 1);
    };
    if (index < 0 || index >= static_cast<long>(m_words.size()) ||
        !numberAfter(text, ":x ", pos, x, position(index, ":x"), m_refusal) ||
        !numberAfter(text, ":y ", pos, y, position(index, ":y"), m_refusal) ||
        text.find(":y ", pos) > lineEnd) {
      continue;
    }
    m_words[index].x = x;
    m_words[index].y = y;
  }
}

void CognitiveModelFile::parseTarget(const std::string& text) {
  // The generator writes the box at the start of a line; the template only shows its form in a
  // comment.
  const std::string::size_type pos = text.find("\n(push (make-instance 'fake-box ");
  if (pos == std::string::npos) return;
  Box box;
  const std::string where = "the target box's ";
  m_hasTarget = numberAfter(text, ":x ", pos, box.x, where + "\":x\"", m_refusal) &&
                numberAfter(text, ":y ", pos, box.y, where + "\":y\"", m_refusal) &&
                numberAfter(text, ":width ", pos, box.width, where + "\":width\"", m_refusal) &&
                numberAfter(text, ":height ", pos, box.height, where + "\":height\"", m_refusal);
  if (m_hasTarget) m_target = box;
}
