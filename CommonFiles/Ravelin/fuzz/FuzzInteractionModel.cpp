// Fuzz target of the task-model reader (".usi" task interaction models).
#include "MInteractionModel.h"
#include "RavelinFuzzSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  ravelinfuzz::Prepare();
  vantor::fuzz::InputFile file(data, size, "task.usi");
  Ravelix::MInteractionModel model;
  ravelinfuzz::Read([&] { model.ParseFromUsiFile(file.Path()); });
  return 0;
}
