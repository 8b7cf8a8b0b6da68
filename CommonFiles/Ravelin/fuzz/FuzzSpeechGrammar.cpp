// Fuzz target of the speech grammar's pronunciation dictionary reader: the input's first line
// holds the grammar's phrases (separated by "|"), the rest is read as the full pronunciation
// dictionary, from which the grammar writes the dictionary of its words.
#include <filesystem>
#include <fstream>
#include <string>

#include "ModuleSpeechRecognitionGrammar.h"
#include "RavelinFuzzSupport.h"
#include "XmlTools.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  ravelinfuzz::Prepare();
  const std::string text(reinterpret_cast<const char*>(data), size);
  const std::string::size_type lineEnd = text.find('\n');
  const std::string phrases = text.substr(0, lineEnd);
  const std::string dictionary = lineEnd == std::string::npos ? "" : text.substr(lineEnd + 1);

  // The grammar reads the dictionary at its fixed place below the working folder.
  const std::filesystem::path path(
      Ravelix::ModuleSpeechRecognitionGrammar::kPronunciationDictionary);
  std::filesystem::create_directories(path.parent_path());
  std::ofstream(path, std::ios::binary | std::ios::trunc) << dictionary;

  Ravelix::ModuleSpeechRecognitionGrammar grammar;
  for (const std::string& phrase : XmlTools::SplitPattern(phrases, "|")) grammar.AddPhrase(phrase);
  vantor::fuzz::InputFile out(nullptr, 0, "grammar.dic");
  ravelinfuzz::Read([&] { grammar.SaveDictionary(out.Path()); });
  return 0;
}
