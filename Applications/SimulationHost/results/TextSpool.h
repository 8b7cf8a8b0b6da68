#pragma once
// Text kept out of memory while a batch runs: appended to a temporary file under $TMPDIR (else
// /tmp) that is removed from its folder as soon as it is made, so that nothing is left behind
// however the host ends, then copied out whole when the output it belongs to is written. Keeps the
// CRC-32 of what it holds. Raises no numbered message.
#include <cstddef>
#include <iosfwd>
#include <string>

#include "CopyPolicy.h"

namespace host {

class TextSpool {
 public:
  TextSpool();
  // The temporary file is the object's: a copy would close it twice.
  VANTOR_NO_COPY_NO_MOVE(TextSpool);
  ~TextSpool();

  // False, with the reason, when the temporary file could not be made or written.
  bool Ready(std::string& reason) const;
  void Append(const std::string& text);
  // Marks the text as not whole, for the reason: CopyTo then fails with it.
  void Fail(const std::string& reason);
  // The CRC-32 of every text appended, in order.
  unsigned long Checksum() const { return m_crc; }
  // Writes every text appended, in order; false, with the reason, when it cannot be read back.
  bool CopyTo(std::ostream& out, std::string& reason) const;

 private:
  int m_fd = -1;
  std::size_t m_size = 0;
  unsigned long m_crc = 0;
  std::string m_error;
};

}  // namespace host
