#include "FuzzInput.h"

#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>

namespace vantor {
namespace fuzz {

namespace {

std::string& FolderName() {
  static std::string name;
  return name;
}

void RemoveFolder() {
  std::error_code ignored;
  std::filesystem::remove_all(FolderName(), ignored);
}

}  // namespace

std::string InputFolder() {
  std::string& folder = FolderName();
  if (folder.empty()) {
    const std::filesystem::path path =
        std::filesystem::temp_directory_path() / ("vantor-fuzz-" + std::to_string(::getpid()));
    std::filesystem::create_directories(path);
    folder = path.string();
    std::atexit(&RemoveFolder);
  }
  return folder;
}

InputFile::InputFile(const uint8_t* data, std::size_t size, const std::string& name)
    : m_path(InputFolder() + "/" + name) {
  std::ofstream out(m_path, std::ios::binary | std::ios::trunc);
  out.write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
}

InputFile::~InputFile() { std::remove(m_path.c_str()); }

}  // namespace fuzz
}  // namespace vantor
