#pragma once
// The phrases a recogniser should understand and the words they are made of (upper case, each
// once, sorted), and the pronunciation dictionary for those words, taken from the full
// pronunciation dictionary "Data_MultimodalInterfaces/Data_Sphinx-ALL/english_language_models/
// cmudict.0.7a" (relative to the working folder; Debian's US English dictionary when that file is
// absent, see SphinxModelPaths).
//
// A value type. Messages: SaveDictionary raises the fatal "066" when the full dictionary cannot
// be read.
#include <iosfwd>
#include <set>
#include <string>
#include <vector>

#include "CopyPolicy.h"

namespace Ravelix {

class ModuleSpeechRecognitionGrammar {
 public:
  static const char* const kPronunciationDictionary;

  ModuleSpeechRecognitionGrammar() = default;
  VANTOR_DEFAULT_COPY_AND_MOVE(ModuleSpeechRecognitionGrammar);

  // Keeps the phrase as given and adds its words (split at blanks, upper case) to the word set.
  void AddPhrase(const std::string& phrase);
  unsigned GetNumPhrases() const { return static_cast<unsigned>(m_phrases.size()); }
  // Phrase i; i must be below GetNumPhrases().
  const std::string& GetPhrase(const unsigned& i) const { return m_phrases[i]; }
  const std::set<std::string>& GetWords() const { return m_words; }

  // Writes one line per pronunciation of each word ("WORD PH ON ES", alternatives as "WORD(2)"),
  // in sorted word order. False when the file cannot be written or a word has no pronunciation
  // (the others are written all the same).
  bool SaveDictionary(const std::string& path) const;

 private:
  // One pass over the dictionary for all words (in place of a searchPhonemesForWord per word):
  // every pronunciation line of each word, renamed to the word as stored (the older dictionary is
  // upper case, Debian's lower case).
  std::vector<std::vector<std::string>> searchPhonemesForWords(std::istream& dictionary) const;

  std::vector<std::string> m_phrases;
  std::set<std::string> m_words;
};

}  // namespace Ravelix
