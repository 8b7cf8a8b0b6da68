// Fuzz target of the avatar loader. The first byte of the input picks the file that the rest
// replaces: 0 the character file, 1 its skeleton, 2 its mesh (any other value: the character
// file). The two other files are those of a small valid two-bone character written beside it.
#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>

#include "CharacterFiles.h"
#include "CharacterLoader/CharacterDatabase.h"
#include "CharacterLoader/CharacterModel.h"
#include "FuzzInput.h"

namespace {

// Writes Two.xml, Two.xsf and Two.xmf into the folder.
void WriteValidCharacter(const std::string& folder) {
  using namespace vantor::test;
  const std::vector<CharacterBone> bones = {{"RootBone", -1, {0, 0, 0}}, {"Arm_j", 0, {0, 0, 1}}};
  CharacterMesh mesh;
  const double size[3] = {0.1, 0.1, 0.1};
  const double low[3] = {0, 0, 0.05}, high[3] = {0, 0.5, 1};
  mesh.AddBox(0, low, size);
  mesh.AddBox(1, high, size);
  WriteCharacter(folder, "Two", bones, mesh);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  static const char* const kNames[3] = {"Two.xml", "Two.xsf", "Two.xmf"};
  const unsigned which = size > 0 && data[0] < 3 ? data[0] : 0;
  const uint8_t* rest = size > 0 ? data + 1 : data;
  const std::size_t restSize = size > 0 ? size - 1 : 0;
  // The valid set first, then the file the input replaces.
  WriteValidCharacter(vantor::fuzz::InputFolder());
  vantor::fuzz::InputFile replaced(rest, restSize, kNames[which]);
  platform::CharacterDatabase database;
  std::unique_ptr<platform::CharacterModel> model =
      database.Load(vantor::fuzz::InputFolder() + "/Two.xml");
  return 0;
}
