// Fuzz target of the engine's scene file: the input is loaded into a scene of the process's
// viewer (replacing the previous input's objects), then merged below the scene's root. The viewer
// runs in the process's input folder with the engine's configuration files and media, and needs
// an X display.
#include <filesystem>

#include "FuzzInput.h"
#include "core/PelmoException.h"
#include "core/PelmoViewer.h"
#include "scene/PelmoScene.h"

namespace {

Pelmo::PelmoScene* TheScene() {
  static Pelmo::PelmoScene* scene = [] {
    namespace fs = std::filesystem;
    const fs::path folder(vantor::fuzz::InputFolder());
    const fs::path runtime(PELMO4D_RUNTIME_DIR);
    for (const char* cfg : {"plugins.cfg", "ogre.cfg", "resources.cfg", "pelmo.cfg"})
      fs::copy_file(runtime / cfg, folder / cfg, fs::copy_options::overwrite_existing);
    fs::create_directory_symlink(fs::canonical(runtime / "media"), folder / "media");
    fs::current_path(folder);
    setenv("ALSOFT_DRIVERS", "null", 1);
    // Lives as long as the process: the engine is started once.
    auto* viewer = new Pelmo::PelmoViewer();
    viewer->init(true, "");
    Pelmo::PelmoScene* created = viewer->createScene("fuzz");
    viewer->showScene(created);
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
