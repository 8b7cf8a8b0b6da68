// ModuleSpeechRecognition: continuous recognition, its listening loop and the requests that
// pause, resume and stop it from other threads.
#include <pocketsphinx.h>

#include <chrono>
#include <cstdlib>
#include <iostream>
#include <thread>

#include "AudioSource/AudioSource.h"
#include "ModuleSpeechRecognition.h"
#include "MultimodalMessages.h"
#include "SpeechActivityDetector.h"

namespace Ravelix {
namespace {

void sleepMs(int ms) { std::this_thread::sleep_for(std::chrono::milliseconds(ms)); }

// Holds a flag true for as long as it lives: "a listening loop runs", "a resume runs on a
// helper thread".
class FlagMark {
 public:
  explicit FlagMark(std::atomic<bool>& flag) : m_flag(flag) { m_flag.store(true); }
  ~FlagMark() { m_flag.store(false); }
  // A copy would clear the flag while the first mark still holds it.
  FlagMark(const FlagMark&) = delete;
  FlagMark& operator=(const FlagMark&) = delete;

 private:
  std::atomic<bool>& m_flag;
};

}  // namespace

void ModuleSpeechRecognition::RecognizeContinuousPrepare() {
  std::lock_guard<std::mutex> lock(m_deviceMutex);
  if (m_state.load() != Stopped) return;
  log("Starting continuous recognition preparation from microphone...\n");
  const unsigned rate =
      m_decoder ? static_cast<unsigned>(cmd_ln_float32_r(ps_get_config(m_decoder), "-samprate"))
                : 0;
  if (!m_decoder || rate != m_samplesPerSecond) {
    log("Error 023: inconsistent sampling frequency\n");
    return;
  }
  std::unique_ptr<platform::AudioSource> device = platform::OpenAudioSource("default", rate);
  if (!device) {
    log("Error 024: cannot open recording device\n");
    return;
  }
  auto detector = std::make_unique<SpeechActivityDetector>(m_decoder, *device);
  if (!device->StartRecording()) {
    log("Error 026: failed to start recording\n");
    return;
  }
  if (!detector->Calibrate()) {
    log("Error 027: Failed to calibrate voice activity detection\n");
    return;
  }
  m_audioDevice = std::move(device);
  m_detector = std::move(detector);
  // The loop starts paused: listening begins with a resume.
  m_state.store(PauseRequested);
}

void ModuleSpeechRecognition::RecognizeContinuous(PhraseCallback callback, void* userData) {
  FlagMark running(m_loopRunning);
  // Never prepared, or already finished: there is no device to listen to.
  if (m_state.load() == Stopped) return;
  const std::string name = GetName();
  for (;;) {
    const int state = m_state.load();
    if (state == StopRequested || state == Stopped) break;
    switch (state) {
      case PauseRequested:
        log(("SR " + name + ": To be paused.\n").c_str());
        if (answerRequest(PauseRequested, Paused)) sleepMs(10);
        break;
      case ResumeRequested:
        log(("SR " + name + ": Resumed.\n").c_str());
        if (answerRequest(ResumeRequested, Listening)) sleepMs(500);
        break;
      case Listening:
        recognizeUtterance(callback, userData);
        break;
      default:  // Paused
        sleepMs(10);
        break;
    }
  }
  log(("SR " + name + ": To be stopped.\n").c_str());
  int expected = StopRequested;
  if (!m_state.compare_exchange_strong(expected, StopRequested) && expected != Stopped)
    m_state.store(StopRequested);
  sleepMs(10);
}

bool ModuleSpeechRecognition::answerRequest(int requested, int answer) {
  // Requests made meanwhile (a stop, or a resume of the pause being answered) are never
  // overwritten. Resumes wait on the list's lock, so the line shows the answer.
  std::string line;
  {
    std::lock_guard<std::mutex> lock(s_listMutex);
    if (!m_state.compare_exchange_strong(requested, answer)) return false;
    line = statesLine();
  }
  std::cout << line << std::flush;
  return true;
}

void ModuleSpeechRecognition::recognizeUtterance(PhraseCallback callback, void* userData) {
  log(("SR " + GetName() + ": Ready for voice command.\n").c_str());
  std::int16_t* buffer = m_buffer.data();
  const int size = static_cast<int>(m_buffer.size());
  if (!m_detector->BeginUtterance()) ShowError("036: Failed to start utterance\n");

  // Wait for speech, or for a request that ends listening.
  int n = m_detector->Read(buffer, size);
  while (n == 0 && m_state.load() == Listening) {
    sleepMs(100);
    n = m_detector->Read(buffer, size);
  }
  if (n < 0) ShowError("035: Failed to read audio\n");

  // Speech goes on until half a second of silence, or until listening is no longer wanted.
  std::uint64_t noted = m_detector->GetSamplesRead();
  const std::uint64_t silenceLimit = static_cast<std::uint64_t>(m_samplesPerSecond * 0.5);
  for (;;) {
    n = m_detector->Read(buffer, size);
    if (n < 0) ShowError("034: Failed to read audio\n");
    if (n > 0) {
      noted = m_detector->GetSamplesRead();
      continue;
    }
    if (m_detector->GetSamplesRead() - noted > silenceLimit || m_state.load() != Listening) break;
    if (m_detector->GetLastReadCount() == 0) sleepMs(20);
  }

  // Drain what the device still holds, then close the utterance.
  m_audioDevice->StopRecording();
  while (m_audioDevice->Read(buffer, size) > 0) {
  }
  m_detector->EndUtterance();

  int32 score = 0;
  const char* hypothesis = ps_get_hyp(m_decoder, &score);
  if (hypothesis && *hypothesis && m_state.load() == Listening && !s_bIsInThread.load()) {
    std::cout << hypothesis << " (score: " << std::labs(score) << ")\n" << std::flush;
    if (callback) callback(hypothesis, this, userData);
  } else {
    std::cout << "NONSENSE!\n" << std::flush;
  }
  if (!m_audioDevice->StartRecording()) ShowError("037: Failed to start recording\n");
}

void ModuleSpeechRecognition::RecognizeContinuousFinish() {
  std::lock_guard<std::mutex> lock(m_deviceMutex);
  if (!m_audioDevice) {
    m_state.store(Stopped);
    return;
  }
  // Whatever fails, the device is released and the recogniser is stopped, so that nobody waits
  // for a stop that can never come.
  const bool stopped = m_audioDevice->StopRecording();
  if (!stopped)
    log("Error 029: could not stop recording from mic.\n");
  else
    log("SR: Stopped recording from mic...\n");
  m_detector.reset();
  m_audioDevice.reset();
  if (stopped) log("Continuous recognition from microphone stopped!\n");
  m_state.store(Stopped);
}

void ModuleSpeechRecognition::PauseContinuousRecognition() {
  int expected = Listening;
  m_state.compare_exchange_strong(expected, PauseRequested);
}

void ModuleSpeechRecognition::pauseOthersAndWait(ModuleSpeechRecognition* self) {
  std::vector<ModuleSpeechRecognition*> asked;
  {
    std::lock_guard<std::mutex> lock(s_listMutex);
    for (ModuleSpeechRecognition* other : s_vModule) {
      int expected = Listening;
      if (other != self && other->m_state.compare_exchange_strong(expected, PauseRequested))
        asked.push_back(other);
    }
  }
  // Only recognisers that were listening are waited for, and each only while its loop runs.
  for (;;) {
    bool waiting = false;
    {
      std::lock_guard<std::mutex> lock(s_listMutex);
      for (ModuleSpeechRecognition* other : asked)
        if (isListed(other) && other->m_state.load() == PauseRequested &&
            other->m_loopRunning.load())
          waiting = true;
    }
    if (!waiting) break;
    sleepMs(1);
  }
}

void ModuleSpeechRecognition::ResumeContinuousRecognition() {
  const int state = m_state.load();
  if (state != PauseRequested && state != Paused) return;
  pauseOthersAndWait(this);
  requestResume();
}

void ModuleSpeechRecognition::requestResume() {
  // A stop that came while the others were waited for stays.
  int state = m_state.load();
  while ((state == PauseRequested || state == Paused) &&
         !m_state.compare_exchange_weak(state, ResumeRequested)) {
  }
}

void ModuleSpeechRecognition::resumeContinuousRecognition(ModuleSpeechRecognition* recogniser) {
  FlagMark mark(s_bIsInThread);
  pauseOthersAndWait(recogniser);
  recogniser->requestResume();
}

void ModuleSpeechRecognition::ResumeContinuousRecognition_thread() {
  const int state = m_state.load();
  if (state != PauseRequested && state != Paused) return;
  startHelper(&ModuleSpeechRecognition::resumeContinuousRecognition);
}

void ModuleSpeechRecognition::StopContinuousRecognition() {
  int state = m_state.load();
  while (state != Stopped && !m_state.compare_exchange_weak(state, StopRequested)) {
  }
}

void ModuleSpeechRecognition::stopContinuousRecognition(ModuleSpeechRecognition* recogniser) {
  recogniser->StopContinuousRecognition();
  recogniser->waitUntilStopped(10);
}

void ModuleSpeechRecognition::StopContinuousRecognition_thread() {
  if (m_state.load() == Stopped) return;
  startHelper(&ModuleSpeechRecognition::stopContinuousRecognition);
}

void ModuleSpeechRecognition::waitUntilStopped(int intervalMs) const {
  // Once no loop runs, the stop has been seen (or nobody listens): nothing more to wait for here.
  while (m_state.load() != Stopped && m_loopRunning.load()) sleepMs(intervalMs);
}

}  // namespace Ravelix
