#include "Human/Cognition/CognitiveACTR_Model.h"

#include <fstream>
#include <utility>

#include "Foundation/SimReadFiles.h"

namespace {

// The default cognitive parameters, in the order the block writes them. Five names stand twice;
// a user value replaces the first row of its name only.
const std::pair<const char*, const char*> kDefaultParameters[29] = {
    {":sound-decay-time", "3"},
    {":tone-detect-delay", "0.05"},
    {":tone-recode-delay", "0.285"},
    {":motor-burst-time", "0.05"},
    {":motor-feature-prep-time", "0.05"},
    {":min-fitts-time", "0.1"},
    {":motor-initiation-time", "0.5"},
    {":vpft", "nil"},
    {":mas", "nil"},
    {":blc", "0"},
    {":ans", "nil"},
    {":process-cursor", "nil"},
    {":alpha", "0.2"},
    {":dat", "0.05"},
    {":egs", "0"},
    {":ga", "1"},
    {":vpft", "nil"},
    {":mas", "nil"},
    {":act", "nil"},
    {":blc", "0"},
    {":bll", "nil"},
    {":ans", "nil"},
    {":mp", "nil"},
    {":rt", "0"},
    {":ut", "nil"},
    {":ga", "1"},
    {":visual-attention-latency", "0.085"},
    {":lf", "1"},
    {":syllable-rate", "0.15"}};

}  // namespace

std::string CognitiveACTR_Model::ParameterBlock(const std::vector<std::string>& names,
                                                const std::vector<std::string>& values) {
  std::vector<std::pair<std::string, std::string>> rows;
  for (const auto& row : kDefaultParameters) rows.emplace_back(row.first, row.second);
  for (size_t i = 0; i < names.size() && i < values.size(); ++i) {
    for (auto& row : rows) {
      if (row.first != names[i]) continue;
      std::string value = values[i];
      const std::string::size_type comma = value.find(',');
      if (comma != std::string::npos) value[comma] = '.';
      row.second = value;
      break;
    }
  }
  std::string block;
  for (const auto& row : rows) block += "\n\t" + row.first + " " + row.second;
  return block;
}

void CognitiveACTR_Model::WriteFromTemplate(const std::string& templateFile,
                                            const std::map<int, std::string>& blocks,
                                            const std::string& fileName) {
  std::string text;
  SimReadFiles::Note(templateFile);
  std::ifstream in(templateFile);
  std::string line;
  for (int number = 0; in && std::getline(in, line); ++number) {
    const auto block = blocks.find(number);
    if (block != blocks.end()) {
      text += block->second;
    } else {
      text += line + "\n";
    }
  }
  std::ofstream out(fileName, std::ios::binary | std::ios::trunc);
  out << text;
}

std::string CognitiveACTR_Model::LispString(const std::string& text) {
  std::string literal = "\"";
  for (char c : text) {
    if (c == '"' || c == '\\') literal += '\\';
    literal += c;
  }
  return literal + "\"";
}
