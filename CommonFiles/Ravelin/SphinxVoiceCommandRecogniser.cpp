/*
 * Wraps one speech-recognition module, set up once in the constructor, and brackets each listening
 * loop with its prepare and finish calls, while an atomic flag carries a stop request from another
 * thread into the loop's start.
 */
#include "SphinxVoiceCommandRecogniser.h"

#include "ModuleSpeechRecognition.h"

namespace Ravelix {

SphinxVoiceCommandRecogniser::SphinxVoiceCommandRecogniser(const Settings& settings)
    : m_recogniser(std::make_unique<ModuleSpeechRecognition>(ModuleSpeechRecognition::Sphinx_v08)) {
  m_recogniser->SetModuleManager(settings.manager);
  m_recogniser->SetName(settings.name);
  m_recogniser->SetDataDir(settings.dataDirectory);
  m_recogniser->SetDictionary(settings.dictionary);
  m_recogniser->SetLanguageModel(settings.languageModel);
  m_recogniser->SetAcousticModel(settings.acousticModel);
  // Comes after the setters because the models they name are loaded here.
  m_recogniser->Initialize();
}

// Defined here, where ModuleSpeechRecognition is a complete type, as the unique_ptr needs to
// delete it.
SphinxVoiceCommandRecogniser::~SphinxVoiceCommandRecogniser() = default;

void SphinxVoiceCommandRecogniser::RecognizeContinuous(PhraseCallback callback, void* userData) {
  m_recogniser->RecognizeContinuousPrepare();
  // A stop asked for before the device was open would not reach the recogniser (it was stopped).
  if (!m_stopRequested) {
    m_recogniser->ResumeContinuousRecognition();
    m_recogniser->RecognizeContinuous(callback, userData);
  }
  m_recogniser->RecognizeContinuousFinish();
  // Cleared only after the loop, never at its start, so a request made before the call still
  // counts and the next call can listen again.
  m_stopRequested = false;
}

void SphinxVoiceCommandRecogniser::RequestStop() {
  m_stopRequested = true;
  m_recogniser->StopContinuousRecognition();
}

void SphinxVoiceCommandRecogniser::Terminate() { m_recogniser->Terminate(); }

}  // namespace Ravelix
