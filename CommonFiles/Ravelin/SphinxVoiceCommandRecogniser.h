#pragma once
// The head tracker's voice commands on the speech-recognition module: a recogniser of sub-type
// "Sphinx_v0.8" with the configured models, whose continuous recognition is prepared, resumed,
// run and finished around each listening loop, so that a stop request always ends the loop (also
// one that comes before the device is open, or when the device cannot be opened).
//
// Owns its recogniser, which is not in the manager's module list. The installed default of
// VoiceCommandRecogniser's factory. Messages: those of the recogniser (fatal "0015" when its
// models cannot be loaded at Initialize).
#include <atomic>
#include <memory>

#include "CopyPolicy.h"
#include "VoiceCommandRecogniser.h"

namespace Ravelix {

class ModuleManager;
class ModuleSpeechRecognition;

class SphinxVoiceCommandRecogniser : public VoiceCommandRecogniser {
 public:
  // Creates and initialises the recogniser: manager, name, data directory and model names as
  // the settings give them.
  explicit SphinxVoiceCommandRecogniser(const Settings& settings);
  ~SphinxVoiceCommandRecogniser() override;
  // A copy would delete the recogniser twice.
  VANTOR_NO_COPY_NO_MOVE(SphinxVoiceCommandRecogniser);

  void RecognizeContinuous(PhraseCallback callback, void* userData) override;
  void RequestStop() override;
  void Terminate() override;

  ModuleSpeechRecognition* GetRecogniser() const { return m_recogniser.get(); }

 private:
  std::unique_ptr<ModuleSpeechRecognition> m_recogniser;
  std::atomic<bool> m_stopRequested{false};
};

}  // namespace Ravelix
