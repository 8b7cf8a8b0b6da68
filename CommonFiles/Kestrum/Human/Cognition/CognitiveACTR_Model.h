#pragma once
// Base of the cognitive models that the cognitive runner (CognitiveACTR) hands to the outside
// cognitive program: each kind writes one lisp model file from its template under
// Data/ACT-R6/, replacing fixed template lines with generated blocks (the stimulus and the
// user's cognitive parameters). The helpers here hold what the kinds share: the parameter block
// with its 29 default rows and the line substitution.
//
// Raises no message: a missing template gives an empty model file, and the outside program
// reports the failure through its exit status.
#include <map>
#include <string>
#include <vector>

#include "CopyPolicy.h"

class CognitiveACTR_Model {
 public:
  enum Type { T_Read = 0, T_Locate = 1 };

  explicit CognitiveACTR_Model(Type type) : m_type(type) {}
  virtual ~CognitiveACTR_Model() = default;
  VANTOR_DEFAULT_COPY_AND_MOVE(CognitiveACTR_Model);

  // Writes the model file from the template, with the user's parameters (names with their
  // leading colon, values as texts) in the parameter block.
  virtual void GenerateModel(const std::vector<std::string>& names,
                             const std::vector<std::string>& values,
                             const std::string& fileName) = 0;
  // Rows above the command pointer that the outside program skips; 0 for both kinds.
  virtual int GetRowsAboveCmdPointer() = 0;
  // The lisp function the outside program calls after loading the file.
  virtual std::string GetLispCommand() = 0;

  Type GetType() const { return m_type; }

  // The parameter block: the 29 default rows, each given name's value (first "," turned into
  // ".") replacing the value of the first row of exactly that name; every row written as a line
  // feed, a tab, the name, a blank and the value. Names in no row are ignored.
  static std::string ParameterBlock(const std::vector<std::string>& names,
                                    const std::vector<std::string>& values);
  // Copies the template line by line into the file, each line followed by a line feed, except
  // the lines (counted from 0) that have a block: those are replaced by the block alone. An
  // unreadable template gives an empty file.
  static void WriteFromTemplate(const std::string& templateFile,
                                const std::map<int, std::string>& blocks,
                                const std::string& fileName);
  // The text as a lisp string literal: in double quotes, with every double quote and backslash
  // escaped, so that outside text can neither end the literal nor add code to the model.
  static std::string LispString(const std::string& text);

 private:
  Type m_type;
};
