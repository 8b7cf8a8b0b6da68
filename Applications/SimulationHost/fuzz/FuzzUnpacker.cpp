// Fuzz target of the unpacking of a packed report or partial (Unpacker.h): the input is unpacked
// whole as a file, as --compare and --merge open it, and piece by piece by both unpackers, split
// where its first byte says; a packed text unpacks the same either way, and damage is refused,
// never read past.
#include <unistd.h>

#include <cstdlib>
#include <string>

#include "FuzzInput.h"
#include "results/Unpacker.h"

namespace {

// The input's text unpacked in two pieces split at `split`; false when it is refused.
bool unpacked(host::Packing packing, const char* data, std::size_t size, std::size_t split,
              std::string& text) {
  host::Unpacker unpacker(packing);
  const host::Unpacker::Sink sink = [&](const char* piece, std::size_t count) {
    text.append(piece, count);
  };
  std::string why;
  return unpacker.Add(data, split, sink, why) &&
         unpacker.Add(data + split, size - split, sink, why) && unpacker.End(why);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  const char* bytes = reinterpret_cast<const char*>(data);
  const std::size_t split = size == 0 ? 0 : data[0] % (size + 1);
  std::string texts[2];
  bool whole[2] = {false, false};
  const host::Packing packings[2] = {host::Packing::Zstd, host::Packing::Gzip};
  for (int p = 0; p < 2; ++p) whole[p] = unpacked(packings[p], bytes, size, split, texts[p]);

  vantor::fuzz::InputFile file(data, size, "report.xml.zst");
  std::string why;
  const int fd = host::OpenUnpacked(file.Path(), why);
  const host::Packing packing = host::PackingOfStart(std::string(bytes, size < 4 ? size : 4));
  if (fd < 0) {
    // Only a packed file is refused, and only where it does not unpack piece by piece either.
    if (packing == host::Packing::None) std::abort();
    if (whole[packing == host::Packing::Zstd ? 0 : 1]) std::abort();
    return 0;
  }
  std::string text;
  char piece[4096];
  for (ssize_t got; (got = read(fd, piece, sizeof piece)) > 0;)
    text.append(piece, static_cast<std::size_t>(got));
  close(fd);
  if (packing == host::Packing::None && text != std::string(bytes, size)) std::abort();
  if (packing != host::Packing::None && text != texts[packing == host::Packing::Zstd ? 0 : 1])
    std::abort();
  return 0;
}
