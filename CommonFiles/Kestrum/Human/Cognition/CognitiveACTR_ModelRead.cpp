#include "Human/Cognition/CognitiveACTR_ModelRead.h"

#include <map>

#include "Foundation/SimXml.h"

const std::string CognitiveACTR_ModelRead::s_strFilenameGenericModel =
    "Data/ACT-R6/Generic_Read.lisp";
const std::string CognitiveACTR_ModelRead::s_strCommand = "do-experiment";
const int CognitiveACTR_ModelRead::s_idxRowsFromCmdPointer = 0;

CognitiveACTR_ModelRead::CognitiveACTR_ModelRead(const std::string& text, const int& y1,
                                                 const int& y2, const int& x1, const int& x2,
                                                 const std::string& separator)
    : CognitiveACTR_Model(T_Read),
      m_text(text),
      m_separator(separator),
      m_y1(y1),
      m_y2(y2),
      m_x1(x1),
      m_x2(x2) {}

void CognitiveACTR_ModelRead::LayOutWords(std::vector<std::string>& words, std::vector<int>& x,
                                          int& y) const {
  words = SimXml::SplitPattern(m_text, m_separator);
  // An empty text has no character width (rather than a division by zero).
  const double cw =
      m_text.empty() ? 0.0 : static_cast<double>(m_x2 - m_x1) / static_cast<double>(m_text.size());
  x.assign(words.size(), 0);
  if (!words.empty()) x[0] = static_cast<int>(2.0 * cw);
  for (size_t i = 0; i + 1 < words.size(); ++i) {
    x[i + 1] = static_cast<int>(static_cast<double>(words[i].size()) * (cw + 1.0) + x[i]);
  }
  y = (m_y1 + m_y2) / 2;
}

std::string CognitiveACTR_ModelRead::StimulusBlock() const {
  std::vector<std::string> words;
  std::vector<int> x;
  int y = 0;
  LayOutWords(words, x, y);
  std::string block = "(let* ((lis '(";
  for (const std::string& word : words) block += LispString(word) + " ";
  block += "))";
  for (size_t i = 0; i < words.size(); ++i) {
    block += "\n\t(letter" + std::to_string(i + 1) + " (nth " + std::to_string(i) + " lis))";
  }
  block += "\n\t(window (open-exp-window \"HALVORA - Reading Cognitive Simulation\")))\n";
  for (size_t i = 0; i < words.size(); ++i) {
    block += "\n(add-text-to-exp-window :text letter" + std::to_string(i + 1) + " :x " +
             std::to_string(x[i]) + " :y " + std::to_string(y) + ")";
  }
  return block;
}

std::string CognitiveACTR_ModelRead::WordOrderBlock() const {
  const size_t n = SimXml::SplitPattern(m_text, m_separator).size();
  std::string block;
  for (size_t k = 1; k <= n; ++k) {
    block +=
        "\n(wordOrd" + std::to_string(k) + " isa word-order first WORD_ID_" + std::to_string(k);
    if (k < n) {
      block += " second WORD_ID_" + std::to_string(k + 1) + " isLastWordInLine ";
    } else {
      block += " END isLastWordInLine ";
    }
    // Only the last word ends its line.
    block += (k == n) ? "TRUE" : "FALSE";
    block += ")";
  }
  block += "\n\n(goal isa read-words startWord WORD_ID_1 endWord WORD_ID_" + std::to_string(n) +
           " state start))";
  return block;
}

void CognitiveACTR_ModelRead::GenerateModel(const std::vector<std::string>& names,
                                            const std::vector<std::string>& values,
                                            const std::string& fileName) {
  const std::map<int, std::string> blocks = {
      {15, StimulusBlock()}, {45, ParameterBlock(names, values)}, {64, WordOrderBlock()}};
  WriteFromTemplate(s_strFilenameGenericModel, blocks, fileName);
}
