#pragma once
// The locating model: one target box at a screen rectangle that the cognitive model finds and
// points at. Generated from Data/ACT-R6/Generic_Locate.lisp: template line 214 becomes the
// target box, line 273 the user's parameter block. Raises no message.
#include <string>
#include <vector>

#include "Human/Cognition/CognitiveACTR_Model.h"

class CognitiveACTR_ModelLocate : public CognitiveACTR_Model {
 public:
  static const std::string s_strFilenameGenericModel;
  static const std::string s_strCommand;
  static const int s_idxRowsFromCmdPointer;

  CognitiveACTR_ModelLocate(const int& y1, const int& y2, const int& x1, const int& x2);
  VANTOR_DEFAULT_COPY_AND_MOVE(CognitiveACTR_ModelLocate);

  void GenerateModel(const std::vector<std::string>& names, const std::vector<std::string>& values,
                     const std::string& fileName) override;
  int GetRowsAboveCmdPointer() override { return s_idxRowsFromCmdPointer; }
  std::string GetLispCommand() override { return s_strCommand; }

  // Template line 214: the box at the rectangle's centre with its width and height.
  std::string TargetBlock() const;

 private:
  int m_y1;
  int m_y2;
  int m_x1;
  int m_x2;
};
