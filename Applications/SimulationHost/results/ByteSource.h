#pragma once
// The bytes of a text in memory, or of a regular file read a piece at a time where they are asked
// for, so that a reader of a file of any size holds no more than the piece it reads. Opening a
// file refuses one that is not a regular file: a FIFO is never waited on and a device never
// read. A packed file (zstd or gzip, Unpacker.h) is read as the text it holds, unpacked into a
// temporary file as it is opened; one that is damaged is refused. Raises no numbered message.
#include <cstddef>
#include <cstdint>
#include <string>

#include "CopyPolicy.h"

namespace host {

class ByteSource {
 public:
  // No bytes until a file is opened.
  ByteSource() = default;
  // The bytes of the text, which must outlive the source.
  explicit ByteSource(const std::string& text) : m_text(&text), m_size(text.size()) {}
  // Closes its file: a copy would close it twice.
  VANTOR_NO_COPY_NO_MOVE(ByteSource);
  ~ByteSource();

  // Opens the file; false, with the reason, for a file that cannot be opened and one that is not
  // a regular file ("it is a FIFO, not a regular file"), and a packed file that is damaged
  // ("damaged: its zstd text is cut short").
  bool Open(const std::string& path, std::string& why);
  std::uint64_t Size() const { return m_size; }
  // Appends up to `count` bytes from `at` to `out`; returns how many: fewer at the end, or where
  // a file has become shorter since it was opened or cannot be read.
  std::size_t Read(std::uint64_t at, std::size_t count, std::string& out) const;

 private:
  const std::string* m_text = nullptr;
  int m_fd = -1;
  std::uint64_t m_size = 0;
};

}  // namespace host
