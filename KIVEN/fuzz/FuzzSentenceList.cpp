// Fuzz target of the sentence-list reader. The input is split at its first line holding only
// "%%": the part before it is the list file, the part after it a sign-sentence file that the list
// may name as "s.xml". The readers' own exceptions are the expected outcome of malformed input.
#include <sys/stat.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <fstream>
#include <string>

#include "KIVENException.h"
#include "ORVELT.h"
#include "SAL.h"
#include "core/PelmoException.h"

namespace {

void writeFile(const std::string& path, const std::string& content) {
  std::ofstream out(path, std::ios::binary | std::ios::trunc);
  out << content;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const std::string text(reinterpret_cast<const char*>(data), size);
  const std::string::size_type split = text.find("\n%%\n");
  const std::string folder = "fuzz_list_" + std::to_string(getpid());
  mkdir(folder.c_str(), 0755);
  writeFile(folder + "/list.sal", text.substr(0, split));
  writeFile(folder + "/s.xml", split == std::string::npos ? "" : text.substr(split + 4));
  if (chdir(folder.c_str()) != 0) return 0;
  try {
    KIVEN::SAL list;
    list.load("list.sal", [](const KIVEN::ORVELT& sentence) { sentence.getDuration(); });
  } catch (const KIVEN::KIVENException&) {
  } catch (const Pelmo::PelmoException&) {
  }
  if (chdir("..") != 0) return 0;
  return 0;
}
