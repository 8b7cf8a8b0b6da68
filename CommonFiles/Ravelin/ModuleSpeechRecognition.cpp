/*
 * Creates and frees the PocketSphinx decoder, decodes raw files with it and keeps the records that
 * the recogniser's threads rely on. The setters only store model names, so they must run before
 * Initialize, which builds the decoder from them; Terminate first ends the listening loop and the
 * helpers, then frees what they use. One class-wide mutex guards the list of live recognisers, and
 * a mutex in each module guards its helper threads.
 */
#include "ModuleSpeechRecognition.h"

#include <pocketsphinx.h>
#include <xercesc/dom/DOM.hpp>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <iostream>
#include <sstream>

#include "AudioSource/AudioSource.h"
#include "ModuleFactory.h"
#include "MultimodalMessages.h"
#include "SpeechActivityDetector.h"
#include "SphinxFileDecoder.h"
#include "SphinxModelPaths.h"
#include "XmlTools.h"

namespace Ravelix {

// Indexed by SubType, so the order must match the enum. It stands before the registrar, which
// reads both strings during static initialisation, because that runs in order of definition within
// a file.
const std::string ModuleSpeechRecognition::s_vSubTypeToStr[ModuleSpeechRecognition::kNumSubTypes] =
    {"Sphinx_v0.7", "Sphinx_v0.8"};

std::mutex ModuleSpeechRecognition::s_listMutex;
std::vector<ModuleSpeechRecognition*> ModuleSpeechRecognition::s_vModule;
std::atomic<bool> ModuleSpeechRecognition::s_bIsInThread{false};

namespace {

std::string childText(XmlTools::DOMElement* element, const char* name) {
  return XmlTools::GetElementValue(XmlTools::GetSubElement(element, name, 0));
}

// The manager hands the three model names over as written; Initialize joins them.
const ModuleFactory::Registrar registrar(
    Module::SpeechRecognition,
    {{ModuleSpeechRecognition::s_vSubTypeToStr[0], ModuleSpeechRecognition::s_vSubTypeToStr[1]},
     [](unsigned subType) -> Module* {
       return new ModuleSpeechRecognition(static_cast<ModuleSpeechRecognition::SubType>(subType));
     },
     [](Module& module, XmlTools::DOMElement* element) {
       auto& recogniser = static_cast<ModuleSpeechRecognition&>(module);
       recogniser.SetDictionary(childText(element, "defaultDictionaryFile"));
       recogniser.SetLanguageModel(childText(element, "defaultLanguageModelFile"));
       recogniser.SetAcousticModel(childText(element, "defaultAcousticModelDirectory"));
     },
     nullptr});

}  // namespace

ModuleSpeechRecognition::ModuleSpeechRecognition(const SubType& subType)
    : Module(SpeechRecognition),
      m_subType(subType),
      m_maxRecordingDuration(1.0),
      m_samplesPerSecond(16000),
      m_buffer(16000),
      m_decoder(nullptr),
      m_state(Stopped),
      m_loopRunning(false) {
  // Listed only after the members are initialised, so another thread walking the list finds a
  // valid m_state.
  std::lock_guard<std::mutex> lock(s_listMutex);
  s_vModule.push_back(this);
}

// Leaves the list first, so other recognisers no longer find this one, then joins the helpers,
// which use this object. The detector was built on the device and the decoder, so it goes before
// both. Ending a listening loop is left to Terminate.
ModuleSpeechRecognition::~ModuleSpeechRecognition() {
  {
    std::lock_guard<std::mutex> lock(s_listMutex);
    s_vModule.erase(std::remove(s_vModule.begin(), s_vModule.end(), this), s_vModule.end());
  }
  joinHelpers();
  m_detector.reset();
  m_audioDevice.reset();
  if (m_decoder) ps_free(m_decoder);
}

std::string ModuleSpeechRecognition::GetSubTypeStr() const {
  return static_cast<unsigned>(m_subType) < kNumSubTypes ? s_vSubTypeToStr[m_subType] : "";
}

void ModuleSpeechRecognition::SetSamplesPerSecond(const unsigned& rate) {
  m_samplesPerSecond = rate;
  // Adding 0.5 before the truncating cast rounds to the nearest sample: a product of 11024.9999
  // gives 11025, not 11024.
  resizeBuffers(static_cast<std::size_t>(m_maxRecordingDuration * rate + 0.5));
}

void ModuleSpeechRecognition::SetMaximumRecordingDuration(const double& seconds) {
  m_maxRecordingDuration = seconds;
  resizeBuffers(static_cast<std::size_t>(seconds * m_samplesPerSecond + 0.5));
}

void ModuleSpeechRecognition::resizeBuffers(std::size_t size) {
  if (size == m_buffer.size()) return;
  // Swapping with a new vector really releases the old storage, also for size 0, and leaves zeroed
  // samples. recognizeUtterance holds a raw pointer into the buffer, so no resize may happen
  // during an utterance.
  std::vector<std::int16_t>(size).swap(m_buffer);
}

void ModuleSpeechRecognition::Initialize() {
  if (m_subType != Sphinx_v07 && m_subType != Sphinx_v08) return;
  // Configured names begin with a separator; they are appended to the data directory as written.
  const std::string languageModel = SphinxModelPaths::Resolve(GetDataDir() + m_languageModel);
  const std::string dictionary = SphinxModelPaths::Resolve(GetDataDir() + m_dictionary);
  const std::string acousticModel = SphinxModelPaths::Resolve(GetDataDir() + m_acousticModel);
  // Matches anywhere in the configured name and is case-sensitive: "/digits.jsgf" is passed as
  // "-jsgf", "/en.lm" as "-lm".
  const bool isGrammar = m_languageModel.find(".jsgf") != std::string::npos;
  cmd_ln_t* config = cmd_ln_init(nullptr, ps_args(), TRUE, "-hmm", acousticModel.c_str(),
                                 isGrammar ? "-jsgf" : "-lm", languageModel.c_str(), "-dict",
                                 dictionary.c_str(), nullptr);
  if (!config) log("Error 013: invalid input parameters for Sphinx configuration\n");
  // The message does not end the call: the old decoder is freed and a new one takes its place.
  if (m_decoder) {
    log("Error 014: cannot initialize Sphinx: already initialized\n");
    ps_free(m_decoder);
    m_decoder = nullptr;
  }
  // Without a configuration there is no decoder either: that is the fatal case below.
  if (config) {
    m_decoder = ps_init(config);
    // Gives back this function's reference whether or not ps_init succeeded;
    // RecognizeContinuousPrepare later reads the configuration through the decoder.
    cmd_ln_free_r(config);
  }
  if (!m_decoder) ShowError("0015: cannot initialize Sphinx: internal error");
}

// Must not be called from the phrase callback: that runs on the loop's own thread, so
// m_loopRunning would stay true and the wait would never end.
void ModuleSpeechRecognition::Terminate() {
  if (m_state.load() != Stopped) {
    if (m_state.load() != StopRequested) StopContinuousRecognition();
    // If the module was prepared but no loop ever ran, this returns at once with the state still
    // StopRequested, and the finish below closes the device. Should the loop's thread call the
    // finish too, m_deviceMutex orders the two calls and the later one finds no device.
    waitUntilStopped(100);
    // No loop is left to close the device: close it here.
    if (m_state.load() != Stopped) RecognizeContinuousFinish();
  }
  joinHelpers();
  if (m_decoder) ps_free(m_decoder);
  // Cleared so that the destructor or a second Terminate does not free the decoder again.
  m_decoder = nullptr;
  resizeBuffers(0);
}

void ModuleSpeechRecognition::RecognizeRawDataFromFile(const char* path, std::string& phrase) {
  // Cleared first, so every early return below leaves an empty phrase.
  phrase.clear();
  if (!m_decoder) return;
  std::FILE* file = std::fopen(path, "rb");
  if (!file) {
    log(("Error 21: cannot open raw audio file \"" + std::string(path) + "\"\n").c_str());
    return;
  }
  const long frames = SphinxFileDecoder::Decode(m_decoder, file);
  // Closed before the result is checked, so the failure path does not leak the file.
  std::fclose(file);
  if (frames < 0) {
    log("Error 22: problem while decoding file\n");
    return;
  }
  int32 score = 0;
  const char* hypothesis = ps_get_hyp(m_decoder, &score);
  // The hypothesis can be null or an empty string; both count as nothing recognised.
  if (hypothesis && *hypothesis) {
    std::ostringstream line;
    // The score is printed without its sign: -2500 appears as 2500.
    line << "Recognized speech: \"" << hypothesis << "\" [score: " << std::labs(score) << "].\n";
    log(line.str().c_str());
    phrase = hypothesis;
  } else {
    log("Warning 23: cannot recognize any word from the audio file\n");
  }
}

void ModuleSpeechRecognition::PrintCurrentStateOfModules() {
  std::string line;
  {
    std::lock_guard<std::mutex> lock(s_listMutex);
    // Only the text is built under the lock; printing follows after it is released, so slow output
    // does not hold up loops that need the list to answer a request.
    line = statesLine();
  }
  std::cout << line << std::flush;
}

// A listening and a paused recogniser, in that order of construction, give "0", tab, "2", tab and
// a line end.
std::string ModuleSpeechRecognition::statesLine() {
  std::ostringstream line;
  for (const ModuleSpeechRecognition* recogniser : s_vModule)
    line << recogniser->m_state.load() << "\t";
  line << "\n";
  return line.str();
}

// The caller holds s_listMutex. Only the address is compared, so a pointer to a recogniser already
// destroyed may be passed.
bool ModuleSpeechRecognition::isListed(const ModuleSpeechRecognition* recogniser) {
  return std::find(s_vModule.begin(), s_vModule.end(), recogniser) != s_vModule.end();
}

void ModuleSpeechRecognition::startHelper(void (*body)(ModuleSpeechRecognition*)) {
  std::lock_guard<std::mutex> lock(m_helpersMutex);
  // A helper that has finished stays in the vector until joinHelpers collects it.
  m_helpers.emplace_back(body, this);
}

void ModuleSpeechRecognition::joinHelpers() {
  std::vector<std::thread> helpers;
  {
    std::lock_guard<std::mutex> lock(m_helpersMutex);
    // Taking the threads out under the lock lets the joins run without it, so startHelper is not
    // blocked meanwhile. A helper added after the swap is left for the next call.
    helpers.swap(m_helpers);
  }
  for (std::thread& helper : helpers)
    if (helper.joinable()) helper.join();
}

}  // namespace Ravelix
