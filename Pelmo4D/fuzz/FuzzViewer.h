// The engine of a fuzz target: one viewer for the whole process, initialised in the process's
// input folder with the engine's configuration files and media. Needs an X display.
#pragma once
#include <cstdlib>
#include <filesystem>

#include "FuzzInput.h"
#include "core/PelmoViewer.h"

namespace pelmo_fuzz {

inline Pelmo::PelmoViewer& TheViewer() {
  static Pelmo::PelmoViewer* viewer = [] {
    namespace fs = std::filesystem;
    const fs::path folder(vantor::fuzz::InputFolder());
    const fs::path runtime(PELMO4D_RUNTIME_DIR);
    for (const char* cfg : {"plugins.cfg", "ogre.cfg", "resources.cfg", "pelmo.cfg"})
      fs::copy_file(runtime / cfg, folder / cfg, fs::copy_options::overwrite_existing);
    fs::create_directory_symlink(fs::canonical(runtime / "media"), folder / "media");
    fs::current_path(folder);
    setenv("ALSOFT_DRIVERS", "null", 1);
    // Lives as long as the process: the engine is started once.
    auto* created = new Pelmo::PelmoViewer();
    created->init(true, "");
    return created;
  }();
  return *viewer;
}

}  // namespace pelmo_fuzz
