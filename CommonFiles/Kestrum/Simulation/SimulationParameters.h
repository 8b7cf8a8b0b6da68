#pragma once
// A value holding one text for a simulation; copied and assigned as a value. Raises no messages.
#include <string>

#include "CopyPolicy.h"

class SimulationParameters {
 public:
  VANTOR_DEFAULT_COPY_AND_MOVE(SimulationParameters);
  SimulationParameters() = default;
  ~SimulationParameters() = default;
  std::string m_text;
};
