#pragma once
// The working folder of a benchmark program: a new temporary folder, so that the logs the
// libraries write into their working folder ("Kestrum.log", "pelmo.log", the renderer's log)
// never land in the build folder the benchmark is started from. The folder gets links to the
// repository's Data folder and to the entries of the folders a benchmark reads its run-time files
// from, logs left there excepted (a link would lead the new log back into that folder); it is
// removed, links and logs with it, when the object goes.
#include <stdlib.h>
#include <unistd.h>

#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace benchsupport {

class TemporaryRunFolder {
 public:
  // Makes <temporary folder>/<stem>-XXXXXX with "Data" linked to the repository's Data and a link
  // to every entry but the "*.log" files of each folder of linkEntriesOf, and makes it the working
  // folder.
  explicit TemporaryRunFolder(const std::string& stem,
                              const std::vector<std::string>& linkEntriesOf = {}) {
    namespace fs = std::filesystem;
    std::string pattern = (fs::temp_directory_path() / (stem + "-XXXXXX")).string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a folder in " + pattern);
    m_path = pattern;
    m_previous = fs::current_path();
    fs::create_directory_symlink(fs::path(VANTOR_SOURCE_DIR) / "Data", m_path / "Data");
    for (const std::string& folder : linkEntriesOf)
      for (const fs::directory_entry& entry : fs::directory_iterator(folder))
        if (entry.path().extension() != ".log" &&
            !fs::exists(fs::symlink_status(m_path / entry.path().filename())))
          fs::create_symlink(entry.path(), m_path / entry.path().filename());
    fs::current_path(m_path);
  }
  ~TemporaryRunFolder() {
    std::error_code ignored;
    std::filesystem::current_path(m_previous, ignored);
    std::filesystem::remove_all(m_path, ignored);  // the links, not what they lead to
  }
  TemporaryRunFolder(const TemporaryRunFolder&) = delete;
  TemporaryRunFolder& operator=(const TemporaryRunFolder&) = delete;

  const std::filesystem::path& Path() const { return m_path; }

 private:
  std::filesystem::path m_path;
  std::filesystem::path m_previous;
};

}  // namespace benchsupport
