// Fuzz target of the sign-language module's annotated-phrases reader.
#include <filesystem>

#include "ModuleSignLanguageSynthesis.h"
#include "RavelinFuzzSupport.h"

// Presents each input to a newly built module as a file, its path split into data folder and bare
// name.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  ravelinfuzz::Prepare();
  vantor::fuzz::InputFile file(data, size, "phrases.xml");
  const std::filesystem::path path(file.Path());
  Ravelix::ModuleSignLanguageSynthesis module(
      Ravelix::ModuleSignLanguageSynthesis::KIVENPlayerDemo);
  // Must precede the load, which passes only the file name and so drops the folder.
  module.SetDataDir(path.parent_path().string());
  ravelinfuzz::Read([&] { module.LoadAnnotatedPhrases(path.filename().string()); });
  return 0;
}
