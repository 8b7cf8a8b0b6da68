/*
 * Collects the distinct words of the added phrases and writes out their pronunciations.
 * SaveDictionary reads the full dictionary through searchPhonemesForWords, which returns one list
 * of lines per word, then writes those lists in word order. An empty list makes the result false
 * but doesn't stop the writing.
 */
#include "ModuleSpeechRecognitionGrammar.h"

#include <fstream>

#include "MultimodalMessages.h"
#include "SphinxModelPaths.h"
#include "XmlTools.h"

namespace Ravelix {

const char* const ModuleSpeechRecognitionGrammar::kPronunciationDictionary =
    "Data_MultimodalInterfaces/Data_Sphinx-ALL/english_language_models/cmudict.0.7a";

void ModuleSpeechRecognitionGrammar::AddPhrase(const std::string& phrase) {
  m_phrases.push_back(phrase);
  for (const std::string& word : XmlTools::SplitPattern(phrase, " "))
    if (!word.empty()) m_words.insert(XmlTools::ConvertToUppercase(word));
}

bool ModuleSpeechRecognitionGrammar::SaveDictionary(const std::string& path) const {
  std::ifstream dictionary(SphinxModelPaths::Resolve(kPronunciationDictionary));
  if (!dictionary) ShowError("066");
  const std::vector<std::vector<std::string>> pronunciations = searchPhonemesForWords(dictionary);
  std::ofstream out(path, std::ios::trunc);
  if (!out) return false;
  bool complete = true;
  for (const std::vector<std::string>& lines : pronunciations) {
    if (lines.empty()) complete = false;
    for (const std::string& line : lines) out << line << "\n";
  }
  // Forces buffered text out now, so that a failed write shows in the stream state tested next.
  out.flush();
  return complete && static_cast<bool>(out);
}

std::vector<std::vector<std::string>> ModuleSpeechRecognitionGrammar::searchPhonemesForWords(
    std::istream& dictionary) const {
  std::map<std::string, std::size_t> index;
  // Numbers the words in set order, so found[i] belongs to the i-th sorted word.
  for (const std::string& word : m_words) index.emplace(word, index.size());
  std::vector<std::vector<std::string>> found(m_words.size());
  std::string line;
  while (std::getline(dictionary, line)) {
    // "word phones" or "word(n) phones".
    const std::string::size_type end = line.find_first_of(" \t(");
    if (end == std::string::npos || end == 0) continue;
    auto word = index.find(XmlTools::ConvertToUppercase(line.substr(0, end)));
    // The tail keeps any alternative number: "hello(2) HH AH" is stored as "HELLO(2) HH AH".
    if (word != index.end()) found[word->second].push_back(word->first + line.substr(end));
  }
  return found;
}

}  // namespace Ravelix
