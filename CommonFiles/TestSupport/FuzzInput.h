#pragma once
// Helpers of the fuzz targets: the fuzzer's input as a file for readers that only take paths.
//
// Each process writes its inputs into a folder of its own under the system's temporary folder
// (InputFolder), so targets running side by side never read each other's files; the folder is
// removed when the process exits normally.
#include <cstddef>
#include <cstdint>
#include <string>

#include "CopyPolicy.h"

namespace vantor {
namespace fuzz {

// The process's input folder, created on first use.
std::string InputFolder();

class InputFile {
 public:
  // Writes the bytes to a file whose name ends in `name` (e.g. "scene.xml").
  InputFile(const uint8_t* data, std::size_t size, const std::string& name);
  // Removes the file.
  ~InputFile();
  // A copy would remove the file twice.
  VANTOR_NO_COPY_NO_MOVE(InputFile);

  const std::string& Path() const { return m_path; }
  // The folder that holds the file (for readers that resolve names beside it).
  std::string Folder() const { return InputFolder(); }

 private:
  std::string m_path;
};

}  // namespace fuzz
}  // namespace vantor
