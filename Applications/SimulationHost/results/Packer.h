#pragma once
// Text written through a compressor, chosen by the name of the file it goes to: zstd for a name
// ending in ".zst", deflate in the gzip format for one ending in ".gz", none otherwise. A packer
// compresses a text handed to it piece by piece into one frame (a gzip member), ended by End; the
// next piece starts a new frame. Frames written one after the other make one file that the zstd
// and gzip programs unpack whole, into the texts in their order. Raises no numbered message.
#include <cstddef>
#include <string>

#include "CopyPolicy.h"

namespace host {

enum class Packing { None, Gzip, Zstd };

// The packing a file of that name is written with.
Packing PackingOfName(const std::string& path);
// The packing the first bytes of a file show (the magic numbers of a zstd frame or a gzip
// member); None for any other start.
Packing PackingOfStart(const std::string& start);

class Packer {
 public:
  explicit Packer(Packing packing);
  // The compressor's state is the object's.
  VANTOR_NO_COPY_NO_MOVE(Packer);
  ~Packer();

  Packing Kind() const { return m_packing; }
  // Appends to `out` what the compressor gives for the piece so far (with no packing, the piece).
  void Add(const char* data, std::size_t size, std::string& out);
  void Add(const std::string& text, std::string& out) { Add(text.data(), text.size(), out); }
  // Ends the frame begun since the last End, appending the rest of it to `out`; nothing when no
  // piece was added.
  void End(std::string& out);
  // The text packed whole as one frame.
  static std::string Packed(Packing packing, const std::string& text);

 private:
  void run(const char* data, std::size_t size, bool end, std::string& out);

  Packing m_packing;
  void* m_state = nullptr;
  bool m_open = false;
};

}  // namespace host
