#include "support/KIVENTestSupport.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include "KIVENException.h"
#include "core/PelmoException.h"

namespace fs = std::filesystem;

namespace kiven_test {

PlayerWorkDir::PlayerWorkDir(bool withData) {
  setenv("ALSOFT_DRIVERS", "null", 1);
  const fs::path runtime(KIVEN_RUNTIME_DIR);
  for (const char* cfg : {"plugins.cfg", "ogre.cfg", "resources.cfg", "pelmo.cfg"})
    fs::copy_file(runtime / cfg, fs::path(path()) / cfg, fs::copy_options::overwrite_existing);
  // The target is made absolute, since a relative link would be resolved from the folder that
  // holds it.
  fs::create_directory_symlink(fs::canonical(runtime / "media"), fs::path(path()) / "media");
  if (!withData) return;
  for (const char* folder : {"project", "media_objects"})
    fs::create_directory_symlink(fs::canonical(runtime / folder), fs::path(path()) / folder);
}

void PlayerWorkDir::addSign(const std::string& fileName, const std::string& content) {
  const fs::path runtime(KIVEN_RUNTIME_DIR);
  const fs::path media = fs::path(path()) / "media_objects";
  const fs::path catalogue = media / "animations_catalog" / "KIVEN";
  // True just for the first call on linked data; later calls find a real folder and only add their
  // file.
  if (fs::is_symlink(media)) {
    // Removes the link itself and leaves the shared data it points to.
    fs::remove(media);
    fs::create_directories(catalogue);
    fs::create_directory_symlink(fs::canonical(runtime / "media_objects" / "characters"),
                                 media / "characters");
    fs::copy(runtime / "media_objects" / "animations_catalog" / "KIVEN", catalogue,
             fs::copy_options::recursive);
  }
  writeFile((catalogue / "added" / fileName).string(), content);
}

std::string reasonOf(const std::function<void()>& call) {
  try {
    call();
  } catch (const KIVEN::KIVENException& e) {
    return e.getReason();
  } catch (const Pelmo::PelmoException& e) {
    return e.getReason();
  }
  return "";
}

void writeFile(const std::string& path, const std::string& content) {
  const fs::path parent = fs::path(path).parent_path();
  if (!parent.empty()) fs::create_directories(parent);
  // Binary mode keeps carriage returns and raw bytes as the tests give them.
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << content;
}

void RecordingStore::importAnimations(const std::string& file) {
  // Throws before recording, so imported lists successful files only.
  if (file.find("broken") != std::string::npos)
    throw Pelmo::PelmoException("Root element must be named 'mesh_animations': found ''");
  imported.push_back(file);
}

float RecordingStore::getAnimationLength(const std::string& animation) {
  const auto found = lengths.find(animation);
  return found != lengths.end() ? found->second : length;
}

void RecordingStore::deleteAnimation(const std::string& animation) { deleted.push_back(animation); }

}  // namespace kiven_test
