#pragma once
// Reads back a file that a packing (Packer.h) may have written: recognised by its first bytes,
// not by its name, so that a packed file renamed, and a text file named ".gz", are read for what
// they are. A zstd file is one or more zstd frames, a gzip file one or more gzip members, each
// checked against the checksum it carries where it carries one; their texts, in order, are the
// file's text. A file cut short, one with bytes that are no frame after its last frame, or one
// whose text fails its check is damaged, and is refused. Raises no numbered message.
#include <cstddef>
#include <functional>
#include <string>

#include "CopyPolicy.h"
#include "results/Packer.h"

namespace host {

class Unpacker {
 public:
  // Text is handed to `text` piece by piece as it is unpacked.
  using Sink = std::function<void(const char* data, std::size_t size)>;

  explicit Unpacker(Packing packing);
  // The decompressor's state is the object's.
  VANTOR_NO_COPY_NO_MOVE(Unpacker);
  ~Unpacker();

  // Unpacks the next piece of the packed file; false, with what is wrong ("the zstd frame is
  // corrupted"), for a piece that is no part of a packed text.
  bool Add(const char* data, std::size_t size, const Sink& text, std::string& why);
  // After the last piece: false, with the reason, when the file ended inside a frame or held none.
  bool End(std::string& why) const;

 private:
  bool addGzip(const char* data, std::size_t size, const Sink& text, std::string& why);

  Packing m_packing;
  void* m_state = nullptr;
  // Whether the last frame begun has ended, and whether any has.
  bool m_inFrame = false;
  bool m_anyFrame = false;
};

// Opens the file to read its text: a file that is not packed is opened itself, a packed one is
// unpacked into a temporary file under $TMPDIR (else /tmp), removed from its folder as soon as it
// is made, whose descriptor is returned. -1, with the reason, for a file that cannot be opened, is
// not a regular file ("it is a FIFO, not a regular file"), or is damaged ("damaged: the zstd
// text is cut short"). The descriptor is the caller's to close.
int OpenUnpacked(const std::string& path, std::string& why);
// Whether the file's first bytes show a packing; false for a file that cannot be read.
bool IsPacked(const std::string& path);

}  // namespace host
