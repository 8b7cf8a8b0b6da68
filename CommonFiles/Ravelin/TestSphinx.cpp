/*
 * Runs a console loop that records an utterance, decodes the recording and compares the phrase
 * with the stop word. One decoder serves both halves of each round: first inside
 * SpeechActivityDetector, to find where speech ends, then in SphinxFileDecoder, to get the phrase
 * from the file. The detector's utterance must therefore be ended before the file is decoded.
 */
#include "TestSphinx.h"

#include <err.h>
#include <pocketsphinx.h>

#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <memory>
#include <string>
#include <vector>

#include "AudioSource/AudioSource.h"
#include "SpeechActivityDetector.h"
#include "SphinxFileDecoder.h"
#include "SphinxModelPaths.h"
#include "XmlTools.h"

namespace Ravelix {
namespace {

const int kBufferSamples = 80000;
// Three seconds at 16000 samples a second; the limit counts samples, so another decoder rate would
// change its length in time.
const std::uint64_t kSilenceSamples = 48000;
const char* const kRecording = "testAudioRec.raw";

// Records one utterance into the recording file, then decodes that file: the phrase, or "" when
// the decoder finds none.
std::string RecordAndRecognize(ps_decoder_t* decoder) {
  std::vector<std::int16_t> buffer(kBufferSamples);
  cmd_ln_t* config = ps_get_config(decoder);
  // The source is opened at the decoder's own rate, which Calibrate then checks.
  const unsigned rate = static_cast<unsigned>(cmd_ln_float32_r(config, "-samprate"));
  // This decoder version has no "-adcdev" argument: the default device is used then.
  const char* configuredDevice =
      cmd_ln_exists_r(config, "-adcdev") ? cmd_ln_str_r(config, "-adcdev") : nullptr;
  std::unique_ptr<platform::AudioSource> source =
      platform::OpenAudioSource(configuredDevice ? configuredDevice : "default", rate);
  if (!source) E_FATAL("Failed top open audio device\n");
  SpeechActivityDetector detector(decoder, *source);
  if (!detector.BeginUtterance()) E_FATAL("Failed to initialize voice activity detection\n");
  if (!source->StartRecording()) E_FATAL("Failed to start recording\n");
  if (!detector.Calibrate()) E_FATAL("Failed to calibrate voice activity detection\n");
  std::FILE* raw = std::fopen(kRecording, "wb");
  if (!raw) {
    std::perror("Failed to open file");
    std::exit(1);
  }
  detector.SetRawCopy(raw);

  std::cout << "READY!\n" << std::flush;
  // Holds the sample count at the last speech. If speech was last read at 20000 samples, silence
  // ends the recording once the count passes 68000. It starts at the present count, so silence
  // from the beginning also ends the recording.
  std::uint64_t noted = detector.GetSamplesRead();
  unsigned reads = 0;
  for (;;) {
    const int n = detector.Read(buffer.data(), kBufferSamples);
    if (n > 0) {
      std::cout << ++reads << "\n" << std::flush;
      noted = detector.GetSamplesRead();
    } else if (n == 0 && detector.GetSamplesRead() - noted > kSilenceSamples) {
      break;
    }
  }
  detector.EndUtterance();
  detector.SetRawCopy(nullptr);
  std::cout << "STOPPED!\n" << std::flush;
  // Closing flushes the buffered samples, so the file is complete when it is opened again for
  // reading.
  std::fclose(raw);
  source.reset();

  std::FILE* recording = std::fopen(kRecording, "rb");
  if (!recording) {
    std::perror("Failed to open file");
    std::exit(1);
  }
  if (SphinxFileDecoder::Decode(decoder, recording) < 0) std::exit(1);
  std::fclose(recording);
  int32 score = 0;
  const char* hypothesis = ps_get_hyp(decoder, &score);
  // Copied into a string, since the text belongs to the decoder; a null hypothesis becomes an
  // empty phrase.
  const std::string phrase = hypothesis ? hypothesis : "";
  std::cout << "Recognized: " << phrase << "\n" << std::flush;
  return phrase;
}

}  // namespace

void TestSphinx() {
  const std::string base = "Data_Sphinx-0.7";
  const std::string acousticModel =
      SphinxModelPaths::Resolve(base + "/english_acoustic_models/hub4opensrc.cd_continuous_8gau");
  const std::string languageModel =
      SphinxModelPaths::Resolve(base + "/english_language_models/language_model.arpaformat.DMP");
  const std::string dictionary =
      SphinxModelPaths::Resolve(base + "/english_language_models/cmudict.0.7a");
  cmd_ln_t* config = cmd_ln_init(nullptr, ps_args(), TRUE, "-hmm", acousticModel.c_str(), "-lm",
                                 languageModel.c_str(), "-dict", dictionary.c_str(), nullptr);
  if (!config) std::exit(1);
  ps_decoder_t* decoder = ps_init(config);
  // Drops only this function's reference: the decoder keeps its own, which RecordAndRecognize
  // reads through ps_get_config.
  cmd_ln_free_r(config);
  if (!decoder) std::exit(1);
  // The whole phrase must match: "stop" ends the loop, while "stop now" or an empty phrase starts
  // another recording.
  while (XmlTools::ConvertToUppercase(RecordAndRecognize(decoder)) != "STOP") {
  }
  ps_free(decoder);
}

}  // namespace Ravelix
