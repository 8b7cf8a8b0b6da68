#pragma once
// Decodes a whole raw audio file (16-bit mono at the decoder's rate) as one utterance, fed to the
// decoder in short pieces the way live audio arrives. The library's one-call file decoding hands
// the whole file over at once and recognises markedly worse with this system's model, so the
// recogniser and its test routine decode files through this class. Raises no numbered message.
#include <cstdio>

struct ps_decoder_s;

namespace Ravelix {

class SphinxFileDecoder {
 public:
  SphinxFileDecoder() = delete;

  // Reads the open file from its current position to its end, between the start and the end of
  // an utterance: the number of frames decoded, or negative when the decoder fails. The
  // hypothesis is then the decoder's.
  static long Decode(ps_decoder_s* decoder, std::FILE* file);
};

}  // namespace Ravelix
