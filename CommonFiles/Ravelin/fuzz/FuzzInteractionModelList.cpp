// Fuzz target of the interaction-model list: the input is read as a list file beside a copy of
// the sample task models (TaskModels/ from Data/Ravelin/ModalityCompensation/), which it may name.
#include <filesystem>

#include "MInteractionModelManager.h"
#include "RavelinFuzzSupport.h"
#include "TestSupport.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  ravelinfuzz::Prepare();
  static const bool copied = [] {
    namespace fs = std::filesystem;
    fs::copy(fs::path(vantor::test::SourceDir()) / "Data/Ravelin/ModalityCompensation/TaskModels",
             fs::path(vantor::fuzz::InputFolder()) / "TaskModels",
             fs::copy_options::recursive | fs::copy_options::overwrite_existing);
    return true;
  }();
  (void)copied;
  vantor::fuzz::InputFile file(data, size, "models.xml");
  Ravelix::MInteractionModelManager manager;
  ravelinfuzz::Read([&] { manager.ParseXmlFile(file.Path()); });
  return 0;
}
