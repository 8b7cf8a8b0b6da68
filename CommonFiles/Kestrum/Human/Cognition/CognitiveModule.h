#pragma once
// The human's cognitive module: holds the cognitive model runner (CognitiveACTR), which it owns,
// and one parameter. The human model keeps one module for its whole life; the user-model reader
// hands the runner the user's cognitive parameters. Raises no message.
#include <memory>

#include "CopyPolicy.h"
#include "Human/Cognition/CognitiveACTR.h"

class CognitiveModule {
 public:
  enum ParamType { PT_Default = 0 };

  CognitiveModule();
  ~CognitiveModule();
  // Owns its model runner: a copy would delete it twice.
  VANTOR_NO_COPY_NO_MOVE(CognitiveModule);

  CognitiveACTR* GetACTR() { return m_actr.get(); }
  // The module's parameter, whatever the type asked for.
  double GetParam(const ParamType& /*type*/) const { return m_param; }

 private:
  double m_param = 0.0;
  std::unique_ptr<CognitiveACTR> m_actr;
};
