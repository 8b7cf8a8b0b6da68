#pragma once
// Test helpers for modules that start outside programs: a fresh folder per test, the stand-in
// program copied into it under the file name a test chooses (so that look-ups by executable file
// name find only the copies a test made), and waiting for a process look-up to come true.
#include <unistd.h>
#include <chrono>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "Process/Process.h"

namespace ravelintest {

// A folder under the temporary folder, unique to this process and name, removed at the end.
class TempFolder {
 public:
  explicit TempFolder(const std::string& name)
      : m_path(std::filesystem::temp_directory_path() / (name + "-" + std::to_string(::getpid()))) {
    std::filesystem::remove_all(m_path);
    std::filesystem::create_directories(m_path);
  }
  ~TempFolder() {
    std::error_code ignored;
    std::filesystem::remove_all(m_path, ignored);
  }
  // A copy would remove the folder a second time.
  TempFolder(const TempFolder&) = delete;
  TempFolder& operator=(const TempFolder&) = delete;
  std::string operator/(const std::string& name) const { return (m_path / name).string(); }
  std::string path() const { return m_path.string(); }

 private:
  std::filesystem::path m_path;
};

// Copies the stand-in program to the path (made executable); returns the path.
inline std::string InstallStandIn(const std::string& path) {
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  std::filesystem::copy_file(RAVELIN_STANDIN_PROGRAM, path,
                             std::filesystem::copy_options::overwrite_existing);
  std::filesystem::permissions(path, std::filesystem::perms::owner_all);
  return path;
}

// The file name of a stand-in unique to this test process.
inline std::string UniqueProgramName(const std::string& stem) {
  return stem + "-" + std::to_string(::getpid());
}

// Polls until the condition holds or 30 seconds have passed; returns the condition. The deadline
// only matters when the condition never comes: a loaded machine may take seconds to start a
// program or run a thread.
template <typename Condition>
bool Eventually(Condition condition) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::seconds(30);
  while (!condition()) {
    if (std::chrono::steady_clock::now() > end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

// The files the magnifier module keeps in the folder for configured parameters files named
// "<stem>.ini": their working copies ("<stem>-<digits>.ini") and the records beside them.
inline std::vector<std::string> MagnifierWorkingFiles(const std::string& folder,
                                                      const std::string& stem) {
  std::vector<std::string> files;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    const std::string name = entry.path().filename().string();
    if (name.rfind(stem + "-", 0) == 0 && name.find(".ini") != std::string::npos)
      files.push_back(entry.path().string());
  }
  return files;
}

inline void RemoveMagnifierWorkingFiles(const std::string& folder, const std::string& stem) {
  for (const std::string& file : MagnifierWorkingFiles(folder, stem)) std::filesystem::remove(file);
}

inline bool ProgramRuns(const std::string& fileName) {
  return platform::Process::FindProcessId(fileName) != 0;
}

// The number of running processes of that executable file name.
inline int CountRunning(const std::string& fileName) {
  int count = 0;
  for (pid_t pid : platform::Process::ListProcessIds())
    count += platform::Process::GetExecutableFileName(pid) == fileName ? 1 : 0;
  return count;
}

}  // namespace ravelintest
