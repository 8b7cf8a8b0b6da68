#include "results/Packer.h"

#include <zlib.h>
#include <zstd.h>

#include <algorithm>
#include <new>
#include <stdexcept>

namespace host {

namespace {

bool endsWith(const std::string& text, const std::string& end) {
  return text.size() > end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

// zstd's default level (3), as the zstd program packs; deflate's default (6), as gzip packs.
const int kZstdLevel = ZSTD_CLEVEL_DEFAULT;
const std::size_t kChunk = 1 << 16;

}  // namespace

Packing PackingOfName(const std::string& path) {
  if (endsWith(path, ".zst")) return Packing::Zstd;
  if (endsWith(path, ".gz")) return Packing::Gzip;
  return Packing::None;
}

Packing PackingOfStart(const std::string& start) {
  if (start.size() >= 4 && start.compare(0, 4, "\x28\xb5\x2f\xfd") == 0) return Packing::Zstd;
  if (start.size() >= 2 && start.compare(0, 2, "\x1f\x8b") == 0) return Packing::Gzip;
  return Packing::None;
}

Packer::Packer(Packing packing) : m_packing(packing) {
  if (m_packing == Packing::Zstd) {
    ZSTD_CCtx* context = ZSTD_createCCtx();
    if (!context) throw std::bad_alloc();
    ZSTD_CCtx_setParameter(context, ZSTD_c_compressionLevel, kZstdLevel);
    // The frame says how its text is checked, as the zstd program writes it.
    ZSTD_CCtx_setParameter(context, ZSTD_c_checksumFlag, 1);
    m_state = context;
  } else if (m_packing == Packing::Gzip) {
    z_stream* stream = new z_stream();
    // 16 + 15 window bits: the gzip format (its header and CRC-32 trailer) with deflate's largest
    // window.
    if (deflateInit2(stream, Z_DEFAULT_COMPRESSION, Z_DEFLATED, 16 + MAX_WBITS, 8,
                     Z_DEFAULT_STRATEGY) != Z_OK) {
      delete stream;
      throw std::bad_alloc();
    }
    m_state = stream;
  }
}

Packer::~Packer() {
  if (m_packing == Packing::Zstd) ZSTD_freeCCtx(static_cast<ZSTD_CCtx*>(m_state));
  if (m_packing == Packing::Gzip) {
    z_stream* stream = static_cast<z_stream*>(m_state);
    deflateEnd(stream);
    delete stream;
  }
}

void Packer::Add(const char* data, std::size_t size, std::string& out) {
  if (m_packing == Packing::None) {
    out.append(data, size);
    return;
  }
  if (size == 0) return;
  m_open = true;
  // deflate counts its input in 32 bits.
  const std::size_t most = 1u << 30;
  for (std::size_t at = 0; at < size; at += most)
    run(data + at, std::min(most, size - at), false, out);
}

void Packer::End(std::string& out) {
  if (m_packing == Packing::None || !m_open) return;
  run(nullptr, 0, true, out);
  m_open = false;
}

std::string Packer::Packed(Packing packing, const std::string& text) {
  Packer packer(packing);
  std::string out;
  packer.Add(text, out);
  packer.End(out);
  return out;
}

void Packer::run(const char* data, std::size_t size, bool end, std::string& out) {
  char buffer[kChunk];
  if (m_packing == Packing::Zstd) {
    ZSTD_CCtx* context = static_cast<ZSTD_CCtx*>(m_state);
    ZSTD_inBuffer in{data, size, 0};
    for (;;) {
      ZSTD_outBuffer to{buffer, sizeof buffer, 0};
      const std::size_t left =
          ZSTD_compressStream2(context, &to, &in, end ? ZSTD_e_end : ZSTD_e_continue);
      if (ZSTD_isError(left))
        throw std::runtime_error(std::string("zstd: ") + ZSTD_getErrorName(left));
      out.append(buffer, to.pos);
      if (end ? left == 0 : in.pos == in.size) return;
    }
  }
  z_stream* stream = static_cast<z_stream*>(m_state);
  stream->next_in = reinterpret_cast<Bytef*>(const_cast<char*>(data));
  stream->avail_in = static_cast<uInt>(size);
  for (;;) {
    stream->next_out = reinterpret_cast<Bytef*>(buffer);
    stream->avail_out = sizeof buffer;
    const int result = deflate(stream, end ? Z_FINISH : Z_NO_FLUSH);
    if (result == Z_STREAM_ERROR) throw std::runtime_error("deflate: the stream is broken");
    out.append(buffer, sizeof buffer - stream->avail_out);
    if (end ? result == Z_STREAM_END : stream->avail_in == 0 && stream->avail_out != 0) break;
  }
  // The next piece starts a new member.
  if (end) deflateReset(stream);
}

}  // namespace host
