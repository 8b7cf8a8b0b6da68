/*
 * Feeds the file to the decoder in blocks of 2048 samples within one utterance and sums the frames
 * that ps_process_raw reports for each block.
 */
#include "SphinxFileDecoder.h"

#include <pocketsphinx.h>

#include <cstdint>

namespace Ravelix {

long SphinxFileDecoder::Decode(ps_decoder_s* decoder, std::FILE* file) {
  if (!decoder || !file || ps_start_utt(decoder) < 0) return -1;
  std::int16_t block[2048];
  long frames = 0;
  std::size_t n = 0;
  while ((n = std::fread(block, sizeof(std::int16_t), 2048, file)) > 0) {
    const int decoded = ps_process_raw(decoder, block, n, FALSE, FALSE);
    if (decoded < 0) {
      // The utterance is closed on this path too, so the decoder can start another one later.
      ps_end_utt(decoder);
      return -1;
    }
    frames += decoded;
  }
  return ps_end_utt(decoder) < 0 ? -1 : frames;
}

}  // namespace Ravelix
