#include "Human/Cognition/CognitiveACTR_ModelLocate.h"

#include <map>

const std::string CognitiveACTR_ModelLocate::s_strFilenameGenericModel =
    "Data/ACT-R6/Generic_Locate.lisp";
const std::string CognitiveACTR_ModelLocate::s_strCommand = "do-experiment";
const int CognitiveACTR_ModelLocate::s_idxRowsFromCmdPointer = 0;

CognitiveACTR_ModelLocate::CognitiveACTR_ModelLocate(const int& y1, const int& y2, const int& x1,
                                                     const int& x2)
    : CognitiveACTR_Model(T_Locate), m_y1(y1), m_y2(y2), m_x1(x1), m_x2(x2) {}

std::string CognitiveACTR_ModelLocate::TargetBlock() const {
  return "\n(push (make-instance 'fake-box :x " + std::to_string((m_x1 + m_x2) / 2) + " :y " +
         std::to_string((m_y1 + m_y2) / 2) + " :color 'black :width " +
         std::to_string(m_x2 - m_x1) + " :height " + std::to_string(m_y2 - m_y1) +
         " :special nil :sides 4)" + "\n\t(subs device))\n";
}

void CognitiveACTR_ModelLocate::GenerateModel(const std::vector<std::string>& names,
                                              const std::vector<std::string>& values,
                                              const std::string& fileName) {
  const std::map<int, std::string> blocks = {{214, TargetBlock()},
                                             {273, ParameterBlock(names, values)}};
  WriteFromTemplate(s_strFilenameGenericModel, blocks, fileName);
}
