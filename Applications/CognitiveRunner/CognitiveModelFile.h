#pragma once
// What the cognitive program needs of one generated model file: its timing parameters (the rows
// of the parameter block, a tab, a colon, the name, a blank and the value), the words of a
// reading model with their screen positions, or the target box of a locating model. The file is
// outside input: unreadable, unknown or malformed parts are skipped, never trusted.
//
// Where a parameter name stands twice, the first row counts: the generator writes the user's
// value into the first row of a name only.
#include <map>
#include <string>
#include <vector>

#include "CopyPolicy.h"

class CognitiveModelFile {
 public:
  enum Kind { K_Unknown, K_Read, K_Locate };

  struct Word {
    std::string text;
    double x = 0.0;
    double y = 0.0;
  };

  struct Box {
    double x = 0.0;  // centre
    double y = 0.0;
    double width = 0.0;
    double height = 0.0;
  };

  CognitiveModelFile() = default;
  VANTOR_DEFAULT_COPY_AND_MOVE(CognitiveModelFile);

  // Reads the file; false when it cannot be opened.
  bool Read(const std::string& path);
  // Reads a model from its text.
  void Parse(const std::string& text);

  // A reading model has words, a locating model a target box.
  Kind GetKind() const;
  // Why the model cannot be trusted: the first parameter row that counts, word position or target
  // number holding a number that is not finite ("inf", "nan", "1e999"), and where; empty when
  // there is none. Such a number is never used.
  const std::string& GetRefusal() const { return m_refusal; }
  // The parameter's number; the fallback when it is missing, "nil", not a number or not finite.
  double GetParameter(const std::string& name, double fallback) const;
  const std::vector<Word>& GetWords() const { return m_words; }
  const Box& GetTarget() const { return m_target; }

 private:
  void parseWordList(const std::string& text);
  void parseWordPositions(const std::string& text);
  void parseTarget(const std::string& text);
  void parseParameters(const std::string& text);

  std::map<std::string, std::string> m_parameters;
  std::vector<Word> m_words;
  Box m_target;
  bool m_hasTarget = false;
  std::string m_refusal;
};
