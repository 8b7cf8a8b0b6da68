#pragma once
// The speech recogniser: recognises spoken phrases with the PocketSphinx decoder. Three ways in:
// decoding a raw audio file (16-bit mono at the decoder's rate), recording one utterance from the
// microphone and decoding it, and continuous recognition, in which one thread runs the listening
// loop (RecognizeContinuousPrepare, RecognizeContinuous, RecognizeContinuousFinish) that hands
// every phrase to a callback while other threads pause, resume or stop it. Resuming one
// recogniser pauses the others that are listening. Audio comes through the platform's audio
// source (the microphone, or whatever a host or test installed in its place); the decoder's own
// in-speech detection tells speech from silence (SpeechActivityDetector).
//
// Continuous states: 0 listening, 1 pause requested, 2 paused, 3 resume requested, 4 stop
// requested, 5 stopped. Every transition is one atomic store; waits are polls, and each ends when
// what it waits for can no longer happen (no listening loop runs).
//
// Ownership: the module owns its decoder, audio buffer, audio device, detector and the helper
// threads it starts; Terminate stops continuous recognition, joins the helpers and frees the
// decoder. It cannot be copied. Every recogniser is listed class-wide from construction to
// destruction.
//
// Messages, logged (the call returns): "Error 013", "Error 014", "Error 21", "Error 22",
// "Warning 23", "Error 023" to "Error 031". Fatal through ShowError: "0015", "034", "035",
// "036", "037".
#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Module.h"

struct ps_decoder_s;

namespace platform {
class AudioSource;
}  // namespace platform

namespace Ravelix {

class SpeechActivityDetector;

class ModuleSpeechRecognition : public Module {
 public:
  enum SubType { Sphinx_v07 = 0, Sphinx_v08 = 1 };
  static const unsigned kNumSubTypes = 2;
  static const std::string s_vSubTypeToStr[kNumSubTypes];

  // 0: stop once the recording has lasted longer than the maximum duration; 1: stop once silence
  // has lasted longer than the maximum duration. Any other value stops like 0.
  // Of a fixed underlying type: callers pass numbers, and an unknown one is handled as a stop
  // after the duration.
  enum MicrophoneStopRecordingType : int { StopAfterDuration = 0, StopAfterSilence = 1 };

  enum ContinuousState {
    Listening = 0,
    PauseRequested = 1,
    Paused = 2,
    ResumeRequested = 3,
    StopRequested = 4,
    Stopped = 5
  };

  typedef void (*ReadyCallback)(void* userData);
  typedef void (*PhraseCallback)(std::string phrase, void* recogniser, void* userData);

  explicit ModuleSpeechRecognition(const SubType& subType);
  ~ModuleSpeechRecognition() override;
  // A copy would free the decoder twice and share the helper threads and module-list entry.
  VANTOR_NO_COPY_NO_MOVE(ModuleSpeechRecognition);

  std::string GetSubTypeStr() const override;
  const SubType& GetSubType() const { return m_subType; }

  // File or folder names appended directly to the data directory by the next Initialize.
  void SetDictionary(const std::string& name) { m_dictionary = name; }
  void SetLanguageModel(const std::string& name) { m_languageModel = name; }
  void SetAcousticModel(const std::string& name) { m_acousticModel = name; }
  const std::string& GetDictionary() const { return m_dictionary; }
  const std::string& GetLanguageModel() const { return m_languageModel; }
  const std::string& GetAcousticModel() const { return m_acousticModel; }

  // Recording rate (must equal the decoder's "-samprate") and maximum recording duration; both
  // resize the audio buffer to duration x rate samples.
  void SetSamplesPerSecond(const unsigned& rate);
  void SetMaximumRecordingDuration(const double& seconds);
  unsigned GetSamplesPerSecond() const { return m_samplesPerSecond; }
  double GetMaximumRecordingDuration() const { return m_maxRecordingDuration; }
  std::size_t GetBufferSize() const { return m_buffer.size(); }
  const std::int16_t* GetBufferData() const { return m_buffer.data(); }

  // Creates the decoder from the acoustic model, the language model (a JSGF grammar when its
  // name contains ".jsgf") and the dictionary. Fatal "0015" when the decoder cannot be made.
  void Initialize() override;
  // Stops continuous recognition (closing the devices when no loop is left to do it), joins the
  // helper threads, frees decoder and buffer.
  void Terminate() override;
  bool HasDecoder() const { return m_decoder != nullptr; }

  // Decodes the raw file; phrase receives the hypothesis ("" when there is none).
  void RecognizeRawDataFromFile(const char* path, std::string& phrase);
  // Records one utterance into "tmpAudio.raw" in the working folder and decodes it. The callback
  // (may be null) is called when recording starts.
  void RecognizeFromMicrophone(const MicrophoneStopRecordingType& stopType,
                               const double& maxDuration, std::string& phrase,
                               ReadyCallback readyCallback, void* userData);
  // The numbered error that ended the last recording from the microphone (for example "Error
  // 024: cannot open recording device", without line end), or "" when it had none.
  const std::string& GetRecordingError() const { return m_recordingError; }

  // Opens the device and its detector; state 5 -> 1 on success.
  void RecognizeContinuousPrepare();
  // The listening loop; returns at once in state 5, otherwise when a stop is requested.
  void RecognizeContinuous(PhraseCallback callback, void* userData);
  // Closes the device; state -> 5.
  void RecognizeContinuousFinish();
  void PauseContinuousRecognition();
  void ResumeContinuousRecognition();
  void ResumeContinuousRecognition_thread();
  void StopContinuousRecognition();
  void StopContinuousRecognition_thread();
  bool IsContinuousRecognitionRunning() const { return m_state.load() == Listening; }
  bool IsContinuousRecognitionPaused() const { return m_state.load() == Paused; }
  int GetContinuousState() const { return m_state.load(); }

  // Prints the state of every recogniser, each followed by a tab, on one line.
  static void PrintCurrentStateOfModules();
  // True while a resume runs on a helper thread (phrases finished meanwhile are discarded).
  static bool IsResumeThreadRunning() { return s_bIsInThread.load(); }

 private:
  void resizeBuffers(std::size_t size);
  void recognizeUtterance(PhraseCallback callback, void* userData);
  // Waits until each recogniser asked to pause has paused or no longer listens.
  static void pauseOthersAndWait(ModuleSpeechRecognition* self);
  // The loop's answer to a request: from the requested state to the answer, and the states of
  // every recogniser as they are then printed. False, and nothing changed, when another request
  // has replaced the one answered.
  bool answerRequest(int requested, int answer);
  // A resume that has waited for the others: asked unless a request other than a pause came.
  void requestResume();
  static void resumeContinuousRecognition(ModuleSpeechRecognition* recogniser);
  static void stopContinuousRecognition(ModuleSpeechRecognition* recogniser);
  // Polls every interval until the state is 5 or no listening loop runs.
  void waitUntilStopped(int intervalMs) const;
  void startHelper(void (*body)(ModuleSpeechRecognition*));
  void joinHelpers();
  static bool isListed(const ModuleSpeechRecognition* recogniser);
  // The line PrintCurrentStateOfModules prints; the caller holds the list's lock.
  static std::string statesLine();

  SubType m_subType;
  double m_maxRecordingDuration;
  unsigned m_samplesPerSecond;
  std::vector<std::int16_t> m_buffer;
  ps_decoder_s* m_decoder;
  std::string m_dictionary;
  std::string m_languageModel;
  std::string m_acousticModel;
  std::string m_recordingError;
  std::unique_ptr<platform::AudioSource> m_audioDevice;
  std::unique_ptr<SpeechActivityDetector> m_detector;
  std::atomic<int> m_state;
  std::atomic<bool> m_loopRunning;
  std::mutex m_deviceMutex;
  std::mutex m_helpersMutex;
  std::vector<std::thread> m_helpers;

  // Every recogniser constructed and not yet destroyed, in order of construction.
  static std::mutex s_listMutex;
  static std::vector<ModuleSpeechRecognition*> s_vModule;
  static std::atomic<bool> s_bIsInThread;
};

}  // namespace Ravelix
