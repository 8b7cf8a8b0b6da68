#pragma once
// The reading model: a line of words shown at screen positions that the cognitive model reads
// in order. Generated from Data/ACT-R6/Generic_Read.lisp: template line 15 becomes the stimulus
// (the words and where they stand), line 45 the user's parameter block, line 64 the word order
// with the reading goal.
//
// The words are the text split at the separator; they come from the scenario (outside input)
// and are written as escaped lisp strings. Raises no message.
#include <string>
#include <vector>

#include "Human/Cognition/CognitiveACTR_Model.h"

class CognitiveACTR_ModelRead : public CognitiveACTR_Model {
 public:
  static const std::string s_strFilenameGenericModel;
  static const std::string s_strCommand;
  static const int s_idxRowsFromCmdPointer;

  CognitiveACTR_ModelRead(const std::string& text, const int& y1, const int& y2, const int& x1,
                          const int& x2, const std::string& separator);
  VANTOR_DEFAULT_COPY_AND_MOVE(CognitiveACTR_ModelRead);

  void GenerateModel(const std::vector<std::string>& names, const std::vector<std::string>& values,
                     const std::string& fileName) override;
  int GetRowsAboveCmdPointer() override { return s_idxRowsFromCmdPointer; }
  std::string GetLispCommand() override { return s_strCommand; }

  // The words, the x of each word and the common y: the first word two character widths in,
  // each next one after the previous word's characters at one pixel more than a character width.
  void LayOutWords(std::vector<std::string>& words, std::vector<int>& x, int& y) const;
  // Template line 15: the word list, one variable per word, the window and the words placed.
  std::string StimulusBlock() const;
  // Template line 64: one word-order chunk per word (the last ends the line) and the goal.
  std::string WordOrderBlock() const;

 private:
  std::string m_text;
  std::string m_separator;
  int m_y1;
  int m_y2;
  int m_x1;
  int m_x2;
};
