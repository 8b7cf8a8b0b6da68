// Fuzz target of the state-set library's entries: the input is read as a library file of the
// scene-graph text format, the way the library dialog reads the entry chosen.
#include "FuzzInput.h"
#include "SceneGraphEditing/AddStateSetDlg.h"

#include <osg/Object>

// The scene-graph library's text reader leaks from inside frames built without frame pointers
// (see scripts/sanitizers/lsan.supp): the sanitizer unwinds every allocation in full, so that the
// suppression can name the reader's frame and a leak of ours is still reported. Read by the
// sanitizer runtime at start; an option set in ASAN_OPTIONS still wins.
extern "C" const char* __asan_default_options();
extern "C" const char* __asan_default_options() { return "fast_unwind_on_malloc=0"; }

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  vantor::fuzz::InputFile file(data, size, "entry.osg");
  AddStateSetDlg::ReadEntry(file.Path());
  return 0;
}
