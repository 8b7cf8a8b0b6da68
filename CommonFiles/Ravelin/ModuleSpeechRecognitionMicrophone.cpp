// ModuleSpeechRecognition: one utterance recorded from the microphone, then decoded.
#include <pocketsphinx.h>

#include <cstdio>
#include <iostream>

#include "AudioSource/AudioSource.h"
#include "ModuleSpeechRecognition.h"
#include "SpeechActivityDetector.h"

namespace Ravelix {

void ModuleSpeechRecognition::RecognizeFromMicrophone(const MicrophoneStopRecordingType& stopType,
                                                      const double& maxDuration,
                                                      std::string& phrase,
                                                      ReadyCallback readyCallback, void* userData) {
  phrase.clear();
  m_recordingError.clear();
  // Logs the numbered error and keeps it for the caller (a test page shows it).
  const auto fail = [this](const char* error) {
    m_recordingError = error;
    log((m_recordingError + "\n").c_str());
  };
  if (!m_decoder || m_buffer.empty()) return;
  cmd_ln_t* config = ps_get_config(m_decoder);
  // This decoder version has no "-adcdev" argument: the default device is used then.
  const char* configuredDevice =
      cmd_ln_exists_r(config, "-adcdev") ? cmd_ln_str_r(config, "-adcdev") : nullptr;
  const std::string device = configuredDevice ? configuredDevice : "default";
  const unsigned rate = static_cast<unsigned>(cmd_ln_float32_r(config, "-samprate"));
  if (rate != m_samplesPerSecond) {
    fail("Error 023: inconsistent sampling frequency");
    return;
  }
  std::unique_ptr<platform::AudioSource> source = platform::OpenAudioSource(device, rate);
  if (!source) {
    fail("Error 024: cannot open recording device");
    return;
  }
  SpeechActivityDetector detector(m_decoder, *source);
  if (!detector.BeginUtterance()) {
    fail("Error 025: failed to initialize voice activity detection");
    return;
  }
  if (!source->StartRecording()) {
    fail("Error 026: failed to start recording");
    return;
  }
  if (!detector.Calibrate()) {
    fail("Error 027: Failed to calibrate voice activity detection");
    return;
  }
  std::FILE* raw = std::fopen("tmpAudio.raw", "wb");
  if (!raw) {
    fail("Error 028: failed to create temporary raw audio file");
    return;
  }
  detector.SetRawCopy(raw);

  if (readyCallback) readyCallback(userData);
  log("Start recording from mic...\n");
  std::cout << "\n!!!SPEAK LOUDLY!!!\n\n" << std::flush;

  const std::uint64_t limit = static_cast<std::uint64_t>(m_samplesPerSecond * maxDuration);
  const std::uint64_t start = detector.GetSamplesRead();
  std::uint64_t lastSpeech = start;
  const int bufferSize = static_cast<int>(m_buffer.size());
  for (;;) {
    const int n = detector.Read(m_buffer.data(), bufferSize);
    // A device that fails delivers nothing more: the recording is over.
    if (n < 0) break;
    const std::uint64_t count = detector.GetSamplesRead();
    if (stopType == StopAfterSilence) {
      if (n > 0)
        lastSpeech = count;
      else if (count - lastSpeech > limit)
        break;
    } else if (count - start > limit) {
      // Stop type 0, and any value that is not a known type: a recording never outlasts the
      // maximum duration.
      break;
    }
  }
  detector.EndUtterance();
  detector.SetRawCopy(nullptr);

  const bool stopped = source->StopRecording();
  std::fclose(raw);
  if (!stopped) {
    fail("Error 029: could not stop recording from mic.");
    return;
  }
  log("Stop recording from mic.\n");
  source.reset();
  RecognizeRawDataFromFile("tmpAudio.raw", phrase);
}

}  // namespace Ravelix
