#pragma once
// Tells speech from silence in audio read from a source, for the speech recogniser's microphone
// paths. It stands where a separate voice-activity detector used to: every piece read from the
// source is fed to the decoder in short blocks, and the decoder's own in-speech detection says
// which of them are speech. A read returns how many of the samples read are speech (0 for
// silence), so callers keep counting speech and silence as before; the decoder has then already
// heard the samples, and its hypothesis at the end of the utterance is the utterance's phrase.
// Optionally every sample read is also written to a raw file.
//
// Holds the decoder and the source without owning them; both must outlive the detector. Not
// thread-safe. Raises no numbered message.
#include <cstdint>
#include <cstdio>

#include "CopyPolicy.h"

struct ps_decoder_s;

namespace platform {
class AudioSource;
}  // namespace platform

namespace Ravelix {

class SpeechActivityDetector {
 public:
  SpeechActivityDetector(ps_decoder_s* decoder, platform::AudioSource& source);
  ~SpeechActivityDetector();
  // A copy would end the decoder's utterance a second time.
  VANTOR_NO_COPY_NO_MOVE(SpeechActivityDetector);

  // The decoder's detector needs no calibration: checks that decoder and source agree on the
  // sample rate.
  bool Calibrate() const;
  // Starts (or restarts) the decoder's utterance; false when the decoder refuses.
  bool BeginUtterance();
  // Ends the utterance, if one is open, so its hypothesis can be read.
  void EndUtterance();
  // Reads one piece from the source into buffer (at most max samples), copies it to the raw file
  // and feeds it to the decoder: the number of speech samples among those read, 0 for silence,
  // negative when the source fails.
  int Read(std::int16_t* buffer, int max);
  // Every sample read so far, speech and silence (the running sample count).
  std::uint64_t GetSamplesRead() const { return m_samplesRead; }
  // Samples the last read got from the source, speech or not.
  int GetLastReadCount() const { return m_lastReadCount; }
  // Each sample read from now on is also written to this open file (null: none).
  void SetRawCopy(std::FILE* file) { m_rawCopy = file; }

 private:
  ps_decoder_s* m_decoder;
  platform::AudioSource& m_source;
  std::FILE* m_rawCopy = nullptr;
  bool m_inUtterance = false;
  std::uint64_t m_samplesRead = 0;
  int m_lastReadCount = 0;
};

}  // namespace Ravelix
