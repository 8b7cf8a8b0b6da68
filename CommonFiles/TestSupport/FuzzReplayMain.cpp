// The driver of the fuzz targets in a build without libFuzzer: runs LLVMFuzzerTestOneInput once
// on every file named on the command line and on every file of every folder named (in name
// order), and reports how many it ran. An input that crashes or raises an unexpected exception
// ends the process with the input's name as the last line written, so CTest shows which one.
#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size);

namespace {

std::vector<std::filesystem::path> InputsOf(const std::filesystem::path& path) {
  std::vector<std::filesystem::path> inputs;
  if (std::filesystem::is_directory(path)) {
    for (const auto& entry : std::filesystem::directory_iterator(path))
      if (entry.is_regular_file()) inputs.push_back(entry.path());
    std::sort(inputs.begin(), inputs.end());
  } else {
    inputs.push_back(path);
  }
  return inputs;
}

}  // namespace

int main(int argc, char** argv) {
  std::size_t count = 0;
  for (int i = 1; i < argc; ++i) {
    if (!std::filesystem::exists(argv[i])) {
      std::cerr << "no such input: " << argv[i] << "\n";
      return 1;
    }
    for (const std::filesystem::path& input : InputsOf(argv[i])) {
      std::cerr << "replaying " << input.string() << std::endl;
      std::ifstream in(input, std::ios::binary);
      const std::vector<char> bytes{std::istreambuf_iterator<char>(in),
                                    std::istreambuf_iterator<char>()};
      LLVMFuzzerTestOneInput(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
      ++count;
    }
  }
  std::cerr << "replayed " << count << " inputs\n";
  return count > 0 ? 0 : 1;
}
