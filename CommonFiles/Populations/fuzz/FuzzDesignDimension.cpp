// Fuzz target of the reader of the --vary of a sweep against a scene file: the input's first
// line is the --vary, the rest the scene file's text; a --vary read writes its
// variants, as they are and as copies in another folder.
#include <string>

#include "DesignDimension.h"
#include "FuzzInput.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::string input(reinterpret_cast<const char*>(data), size);
  const std::size_t line = input.find('\n');
  const std::string variation = input.substr(0, line);
  const std::string scene = line == std::string::npos ? "" : input.substr(line + 1);
  populations::DesignDimension dimension;
  std::string refusal;
  if (dimension.Parse(variation, scene, "scene.xml", refusal))
    for (std::size_t v = 0; v < dimension.Values().size(); ++v) {
      dimension.VariantText(v);
      dimension.VariantText(v, "../scenes/");
    }
  vantor::fuzz::InputFile file(reinterpret_cast<const uint8_t*>(scene.data()), scene.size(),
                               "scene.xml");
  dimension.Read(variation, file.Path(), refusal);
  return 0;
}
