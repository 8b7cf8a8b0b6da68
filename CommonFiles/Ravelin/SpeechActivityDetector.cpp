/*
 * Reads audio and counts how many samples the decoder takes for speech. Read feeds the decoder
 * only between BeginUtterance and EndUtterance. The decoder is borrowed and must outlive this
 * object, whose destructor may still end an utterance.
 */
#include "SpeechActivityDetector.h"

#include <pocketsphinx.h>

#include <algorithm>

#include "AudioSource/AudioSource.h"

namespace Ravelix {
namespace {

// 20 ms at 16 kHz: short enough that the end of speech is seen within one piece read.
const int kBlock = 320;

}  // namespace

SpeechActivityDetector::SpeechActivityDetector(ps_decoder_s* decoder, platform::AudioSource& source)
    : m_decoder(decoder), m_source(source) {}

SpeechActivityDetector::~SpeechActivityDetector() { EndUtterance(); }

// Only compares the decoder's sample rate with the source's; nothing is adjusted.
bool SpeechActivityDetector::Calibrate() const {
  if (!m_decoder) return false;
  const double rate = cmd_ln_float32_r(ps_get_config(m_decoder), "-samprate");
  return static_cast<unsigned>(rate) == m_source.GetSampleRate();
}

bool SpeechActivityDetector::BeginUtterance() {
  // PocketSphinx cannot start an utterance while another is open.
  EndUtterance();
  m_inUtterance = ps_start_utt(m_decoder) >= 0;
  return m_inUtterance;
}

void SpeechActivityDetector::EndUtterance() {
  if (m_inUtterance) ps_end_utt(m_decoder);
  m_inUtterance = false;
}

int SpeechActivityDetector::Read(std::int16_t* buffer, int max) {
  const int n = m_source.Read(buffer, max);
  m_lastReadCount = std::max(n, 0);
  if (n <= 0) return n;
  m_samplesRead += static_cast<std::uint64_t>(n);
  if (m_rawCopy) std::fwrite(buffer, sizeof(std::int16_t), static_cast<std::size_t>(n), m_rawCopy);
  // Outside an utterance the samples are still counted and copied, but 0 is returned.
  if (!m_inUtterance) return 0;
  int speech = 0;
  // The decision falls per block: 700 samples make blocks of 320, 320 and 60, and speech in the
  // last two gives 380.
  for (int done = 0; done < n; done += kBlock) {
    const int block = std::min(kBlock, n - done);
    ps_process_raw(m_decoder, buffer + done, static_cast<std::size_t>(block), FALSE, FALSE);
    if (ps_get_in_speech(m_decoder)) speech += block;
  }
  return speech;
}

}  // namespace Ravelix
