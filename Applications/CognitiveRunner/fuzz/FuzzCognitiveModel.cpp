// Fuzz target of the cognitive model files: the input is read by the cognitive program as a
// model file and timed, and by the cognitive runner as the program's result file.
#include "CognitiveModelFile.h"
#include "CognitiveTiming.h"
#include "FuzzInput.h"
#include "Human/Cognition/CognitiveACTR.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  vantor::fuzz::InputFile file(data, size, "model.lisp");
  CognitiveModelFile model;
  if (model.Read(file.Path())) CognitiveTiming(model).Predict();
  std::vector<double> times;
  CognitiveACTR::ReadResults(file.Path(), times);
  return 0;
}
