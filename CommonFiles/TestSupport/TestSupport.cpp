#include "TestSupport.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include <unistd.h>

namespace fs = std::filesystem;

namespace vantor {
namespace test {

std::string SourceDir() { return VANTOR_SOURCE_DIR; }

namespace {

// The work folders this process made and has not removed yet. A death test's child ends through
// exit() inside the test, so its fixture's folder is never destroyed: the folders still open when
// the process exits are removed then. A child forked without exec inherits its parent's list, and
// only removes what it made itself.
struct OpenWorkDirs {
  std::mutex mutex;
  std::set<std::pair<pid_t, std::string>> folders;
};

OpenWorkDirs& OpenFolders() {
  // Never destroyed, so that the exit handler finds it whatever the order of static destructors.
  static OpenWorkDirs* open = new OpenWorkDirs;
  return *open;
}

void RemoveOpenFoldersAtExit() {
  OpenWorkDirs& open = OpenFolders();
  std::lock_guard<std::mutex> lock(open.mutex);
  const pid_t self = getpid();
  for (const auto& folder : open.folders) {
    std::error_code ec;
    if (folder.first == self) fs::remove_all(folder.second, ec);
  }
  open.folders.clear();
}

void Track(const std::string& path) {
  static const bool registered = std::atexit(RemoveOpenFoldersAtExit) == 0;
  (void)registered;
  OpenWorkDirs& open = OpenFolders();
  std::lock_guard<std::mutex> lock(open.mutex);
  open.folders.emplace(getpid(), path);
}

void Untrack(const std::string& path) {
  OpenWorkDirs& open = OpenFolders();
  std::lock_guard<std::mutex> lock(open.mutex);
  open.folders.erase({getpid(), path});
}

}  // namespace

ScopedWorkDir::ScopedWorkDir() {
  m_previous = fs::current_path().string();
  std::string pattern = (fs::temp_directory_path() / "vantor-test-XXXXXX").string();
  std::vector<char> buf(pattern.begin(), pattern.end());
  buf.push_back('\0');
  if (!mkdtemp(buf.data())) throw std::runtime_error("cannot create a temporary folder");
  m_path = buf.data();
  Track(m_path);
  std::error_code ec;
  fs::create_directory_symlink(fs::path(SourceDir()) / "Data", fs::path(m_path) / "Data", ec);
  fs::current_path(m_path);
}

ScopedWorkDir::~ScopedWorkDir() {
  std::error_code ec;
  fs::current_path(m_previous, ec);
  fs::remove_all(m_path, ec);
  Untrack(m_path);
}

ScopedEnvironmentVariable::ScopedEnvironmentVariable(std::string name, const char* value)
    : m_name(std::move(name)), m_hadValue(false) {
  if (const char* previous = std::getenv(m_name.c_str())) {
    m_hadValue = true;
    m_previous = previous;
  }
  Set(value);
}

ScopedEnvironmentVariable::~ScopedEnvironmentVariable() {
  Set(m_hadValue ? m_previous.c_str() : nullptr);
}

void ScopedEnvironmentVariable::Set(const char* value) {
  if (value)
    setenv(m_name.c_str(), value, 1);
  else
    unsetenv(m_name.c_str());
}

std::string ReadFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream ss;
  ss << in.rdbuf();
  return ss.str();
}

std::vector<std::string> WhatNewThreadsGet(const std::function<void()>& call, int count) {
  std::vector<std::string> got;
  for (int i = 0; i < count; ++i) {
    std::string what = "<nothing thrown>";
    std::thread thread([&] {
      try {
        call();
      } catch (const std::exception& e) {
        what = e.what();
      }
    });
    thread.join();
    got.push_back(what);
  }
  return got;
}

}  // namespace test
}  // namespace vantor
