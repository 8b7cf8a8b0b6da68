#pragma once
// A fresh temporary folder that becomes the working folder for the life of the object, with the
// cognitive-model folders the runner expects: Data/ACT-R6 holding links to the model templates
// (when asked for) and the empty Data/ACT-R6/TMP. PATH set to a folder, where the runner finds
// the cognitive program.
#include <unistd.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace cognitiontest {

class ScratchFolder {
 public:
  explicit ScratchFolder(bool withTemplates) : m_previous(std::filesystem::current_path()) {
    std::string pattern = (std::filesystem::temp_directory_path() / "cognition-XXXXXX").string();
    m_path = ::mkdtemp(pattern.data());
    std::filesystem::create_directories(m_path / "Data/ACT-R6/TMP");
    if (withTemplates) {
      for (const char* name : {"Generic_Read.lisp", "Generic_Locate.lisp"}) {
        std::filesystem::create_symlink(std::filesystem::path(ACTR_TEMPLATE_DIR) / name,
                                        m_path / "Data/ACT-R6" / name);
      }
    }
    std::filesystem::current_path(m_path);
  }
  ~ScratchFolder() {
    std::filesystem::current_path(m_previous);
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
  }
  // The destructor leaves and removes the folder: a copy would do it twice.
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;

  const std::filesystem::path& Path() const { return m_path; }

 private:
  std::filesystem::path m_previous;
  std::filesystem::path m_path;
};

// The whole content of a file; empty when it cannot be read.
inline std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// PATH set to a folder for the life of the object.
class ScopedPath {
 public:
  explicit ScopedPath(const std::string& path) : m_previous(std::getenv("PATH")) {
    ::setenv("PATH", path.c_str(), 1);
  }
  ~ScopedPath() { ::setenv("PATH", m_previous.c_str(), 1); }
  // The destructor puts PATH back: a copy would do it a second time.
  ScopedPath(const ScopedPath&) = delete;
  ScopedPath& operator=(const ScopedPath&) = delete;

 private:
  std::string m_previous;
};

inline void WriteFile(const std::filesystem::path& path, const std::string& text) {
  std::ofstream(path, std::ios::binary) << text;
}

}  // namespace cognitiontest
