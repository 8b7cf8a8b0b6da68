// Fuzz target of the state-set library's entries: the input is read as a library file of the
// scene-graph text format, the way the library dialog reads the entry chosen.
#include "FuzzInput.h"
#include "SceneGraphEditing/AddStateSetDlg.h"

#include <osg/Object>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  vantor::fuzz::InputFile file(data, size, "entry.osg");
  AddStateSetDlg::ReadEntry(file.Path());
  return 0;
}
