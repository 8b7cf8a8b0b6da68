// Fuzz target of the engine's scene file: the input is loaded into a scene of the process's
// viewer (replacing the previous input's objects), then merged below the scene's root. The viewer
// runs in the process's input folder with the engine's configuration files and media, and needs
// an X display.
#include "FuzzInput.h"
#include "FuzzViewer.h"
#include "core/PelmoException.h"
#include "scene/PelmoScene.h"

namespace {

Pelmo::PelmoScene* TheScene() {
  static Pelmo::PelmoScene* scene = [] {
    Pelmo::PelmoScene* created = pelmo_fuzz::TheViewer().createScene("fuzz");
    pelmo_fuzz::TheViewer().showScene(created);
    return created;
  }();
  return scene;
}

template <class F>
void Expecting(F f) {
  try {
    f();
  } catch (const Pelmo::PelmoException&) {
    // A malformed file is refused with its reason and leaves the scene as it was.
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  vantor::fuzz::InputFile file(data, size, "input.scene");
  Pelmo::PelmoScene* scene = TheScene();
  Expecting([&] { scene->loadScene(file.Path()); });
  Expecting([&] { scene->mergeScene(file.Path(), scene->getRoot()); });
  return 0;
}
