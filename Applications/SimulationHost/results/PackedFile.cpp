#include "results/PackedFile.h"

#include <cerrno>
#include <cstring>
#include <streambuf>
#include <vector>

namespace host {

// Gathers what is written in a buffer of its own and hands it to the packer when it is full, at a
// flush and at the end.
class PackedFile::Buffer : public std::streambuf {
 public:
  Buffer(std::ofstream& file, Packing packing) : m_file(file), m_packer(packing), m_text(1 << 16) {
    setp(m_text.data(), m_text.data() + m_text.size());
  }
  VANTOR_NO_COPY_NO_MOVE(Buffer);
  ~Buffer() override = default;

  // Packs what is buffered and ends the frame.
  void End() {
    pack();
    std::string packed;
    m_packer.End(packed);
    m_file.write(packed.data(), static_cast<std::streamsize>(packed.size()));
  }

 protected:
  int_type overflow(int_type c) override {
    pack();
    if (traits_type::eq_int_type(c, traits_type::eof())) return traits_type::not_eof(c);
    *pptr() = traits_type::to_char_type(c);
    pbump(1);
    return c;
  }
  int sync() override {
    pack();
    return m_file ? 0 : -1;
  }

 private:
  void pack() {
    const std::size_t size = static_cast<std::size_t>(pptr() - pbase());
    if (size == 0) return;
    std::string packed;
    m_packer.Add(pbase(), size, packed);
    m_file.write(packed.data(), static_cast<std::streamsize>(packed.size()));
    setp(m_text.data(), m_text.data() + m_text.size());
  }

  std::ofstream& m_file;
  Packer m_packer;
  std::vector<char> m_text;
};

PackedFile::PackedFile(const std::string& path, Packing packing, bool append)
    : m_file(path.c_str(),
             std::ios::out | std::ios::binary | (append ? std::ios::app : std::ios::trunc)),
      m_buffer(new Buffer(m_file, packing)),
      m_out(m_buffer.get()) {}

PackedFile::~PackedFile() = default;

std::ostream& PackedFile::PackedOut() {
  m_buffer->End();
  return m_file;
}

bool PackedFile::Close(std::string& reason) {
  m_buffer->End();
  // A full disk shows only when the buffered text is written out.
  m_file.close();
  if (m_file.fail() || m_out.fail())
    reason = errno ? std::strerror(errno) : "the text did not reach the file";
  return !m_file.fail() && !m_out.fail();
}

}  // namespace host
