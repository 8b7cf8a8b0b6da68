#include "ModuleSpeechSynthesis.h"

#include <espeak-ng/speak_lib.h>
#include <festival/festival.h>
#include <xercesc/dom/DOM.hpp>

#include <algorithm>
#include <memory>

#include "AudioOutput/AudioOutput.h"
#include "ModuleFactory.h"
#include "MultimodalMessages.h"
#include "XmlTools.h"

namespace Ravelix {

const std::string ModuleSpeechSynthesis::s_vSubTypeToStr[ModuleSpeechSynthesis::kNumSubTypes] = {
    "Festival_v2.1", "eSpeak_v1.45.04"};

std::atomic<bool> ModuleSpeechSynthesis::m_bIsBusy{false};

namespace {

// Each engine is one per process and not thread-safe: every call into it holds its lock.
std::mutex& festivalMutex() {
  static std::mutex mutex;
  return mutex;
}

std::mutex& eSpeakMutex() {
  static std::mutex mutex;
  return mutex;
}

// Festival reads its library folder from a global pointer: the text must outlive the engine.
std::string& festivalLibraryDir() {
  static std::string dir;
  return dir;
}

// The rate eSpeak synthesises at, from its initialisation.
int& eSpeakSampleRate() {
  static int rate = 22050;
  return rate;
}

// Whether the eSpeak engine has been started in this process. eSpeak NG 1.51 hangs in its own
// termination once it has been started a second time in a process (after synthesising), so the
// engine, once started, stays loaded for the process, as Festival does; modules share it.
bool& eSpeakStarted() {
  static bool started = false;
  return started;
}

// Collects what eSpeak synthesises into the vector given as the text's user data.
int collectESpeakSamples(short* samples, int count, espeak_EVENT* events) {
  if (samples && count > 0 && events && events->user_data) {
    auto* out = static_cast<std::vector<std::int16_t>*>(events->user_data);
    out->insert(out->end(), samples, samples + count);
  }
  return 0;
}

// Festival's voice selection resets the hooks run after synthesis; the default hooks set here
// are made the current ones as well, so the amplitude holds until the next voice change.
const char* const kAmplitudeCommand =
    "(set! default_after_synth_hooks (list (lambda (utt) (utt.wave.rescale utt 10.0 t))))";
const char* const kApplyAmplitudeCommand = "(set! after_synth_hooks default_after_synth_hooks)";

// The manager adds the configured voices, then selects the default voice.
const ModuleFactory::Registrar registrar(
    Module::SpeechSynthesis,
    {{ModuleSpeechSynthesis::s_vSubTypeToStr[0], ModuleSpeechSynthesis::s_vSubTypeToStr[1]},
     [](unsigned subType) -> Module* {
       return new ModuleSpeechSynthesis(static_cast<ModuleSpeechSynthesis::SubType>(subType));
     },
     nullptr,
     [](Module& module, XmlTools::DOMElement* element) {
       auto& synthesis = static_cast<ModuleSpeechSynthesis&>(module);
       XmlTools::DOMElement* voices = XmlTools::GetSubElement(element, "voices", 0);
       for (XmlTools::DOMElement* voice : GetSubElements(voices, "voice")) {
         synthesis.AddVoice(
             new ModuleSpeechSynthesis::Voice(XmlTools::GetElementAttribute(voice, "name"), ""));
       }
       synthesis.SetVoice(
           XmlTools::GetElementValue(XmlTools::GetSubElement(element, "defaultVoice", 0)));
     }});

}  // namespace

ModuleSpeechSynthesis::ModuleSpeechSynthesis(const SubType& subType)
    : Module(SpeechSynthesis), m_subType(subType) {}

ModuleSpeechSynthesis::~ModuleSpeechSynthesis() {
  joinSpeaker();
  for (Voice* voice : m_voices) delete voice;
}

std::string ModuleSpeechSynthesis::GetSubTypeStr() const {
  return static_cast<unsigned>(m_subType) < kNumSubTypes ? s_vSubTypeToStr[m_subType] : "";
}

void ModuleSpeechSynthesis::Initialize() {
  if (m_subType == Festival) {
    std::lock_guard<std::mutex> lock(festivalMutex());
    festivalLibraryDir() = GetDataDir();
    festival_libdir = festivalLibraryDir().c_str();
    festival_initialize(1, 6400000);
    festival_eval_command("(voice_cmu_us_slt_arctic_hts)");
    m_engineRunning = true;
  } else if (m_subType == ESpeak) {
    std::lock_guard<std::mutex> lock(eSpeakMutex());
    // Later modules share the engine, with the data of the first.
    if (!eSpeakStarted()) {
      // Samples come back through the callback and are played by the platform's audio output.
      const int rate =
          espeak_Initialize(AUDIO_OUTPUT_SYNCHRONOUS, 10000, GetDataDir().c_str(), 0x8000);
      // eSpeak NG reports missing data with a rate of 0 rather than -1.
      if (rate <= 0) ShowError("008: error while initializing eSpeak\n");
      eSpeakSampleRate() = rate;
      eSpeakStarted() = true;
    }
    m_engineRunning = true;
    espeak_SetSynthCallback(&collectESpeakSamples);
  }
}

void ModuleSpeechSynthesis::Terminate() {
  joinSpeaker();
  log(("Terminating module \"" + GetName() + "\"\n").c_str());
  // The engines stay loaded (see eSpeakStarted); this module no longer uses its engine.
  m_engineRunning = false;
}

bool ModuleSpeechSynthesis::festivalCommand(const std::string& command) {
  std::lock_guard<std::mutex> lock(festivalMutex());
  return festival_eval_command(EST_String(command.c_str())) != 0;
}

void ModuleSpeechSynthesis::AddVoice(Voice* voice) {
  std::unique_ptr<Voice> owned(voice);
  if (!owned) return;
  bool accepted = false;
  if (m_subType == Festival) {
    accepted = festivalCommand("(voice_" + owned->GetName() + ")");
  } else if (m_subType == ESpeak) {
    std::lock_guard<std::mutex> lock(eSpeakMutex());
    accepted = espeak_SetVoiceByName(owned->GetName().c_str()) == EE_OK;
  }
  if (accepted) m_voices.push_back(owned.release());
}

void ModuleSpeechSynthesis::SetVoice(const std::string& name) {
  log(("changing voice in module \"" + GetName() + "\", new voice: \"" + name + "\"\n").c_str());
  if (m_subType == Festival) {
    if (name.empty()) {
      log("ERROR 002: invalid Festival voice\n");
      return;
    }
    if (!festivalCommand("(voice_" + name + ")"))
      log("ERROR 003: error while setting festival voice\n");
    if (!festivalCommand(kAmplitudeCommand) || !festivalCommand(kApplyAmplitudeCommand))
      log("ERROR 022: error could not set right amplitude");
    m_currentVoice = name;
  } else if (m_subType == ESpeak) {
    espeak_ERROR result;
    {
      std::lock_guard<std::mutex> lock(eSpeakMutex());
      result = espeak_SetVoiceByName(name.c_str());
    }
    if (result != EE_OK) ShowError("009: invalid eSpeak voice");
    m_currentVoice = name;
  }
}

std::vector<std::int16_t> ModuleSpeechSynthesis::synthesizeFestival(const char* text,
                                                                    unsigned& sampleRate) {
  std::lock_guard<std::mutex> lock(festivalMutex());
  EST_Wave wave;
  if (!festival_text_to_wave(EST_String(text), wave) || wave.num_samples() == 0) return {};
  sampleRate = static_cast<unsigned>(wave.sample_rate());
  std::vector<std::int16_t> samples(static_cast<std::size_t>(wave.num_samples()));
  for (int i = 0; i < wave.num_samples(); ++i) samples[static_cast<std::size_t>(i)] = wave.a(i);
  return samples;
}

std::vector<std::int16_t> ModuleSpeechSynthesis::synthesizeESpeak(const char* text,
                                                                  unsigned& sampleRate) {
  std::lock_guard<std::mutex> lock(eSpeakMutex());
  std::vector<std::int16_t> samples;
  espeak_SetSynthCallback(&collectESpeakSamples);
  if (espeak_Synth(text, std::char_traits<char>::length(text) + 1, 0, POS_CHARACTER, 0,
                   espeakCHARS_UTF8, nullptr, &samples) != EE_OK)
    return {};
  sampleRate = static_cast<unsigned>(eSpeakSampleRate());
  return samples;
}

std::vector<std::int16_t> ModuleSpeechSynthesis::Synthesize(const char* text,
                                                            unsigned& sampleRate) {
  sampleRate = 0;
  if (!text || !*text || !m_engineRunning) return {};
  if (m_subType == Festival) return synthesizeFestival(text, sampleRate);
  if (m_subType == ESpeak) return synthesizeESpeak(text, sampleRate);
  return {};
}

void ModuleSpeechSynthesis::SayText(const char* text) {
  unsigned rate = 0;
  const std::vector<std::int16_t> samples = Synthesize(text, rate);
  if (!samples.empty()) platform::PlayAudio(samples, rate);
}

void ModuleSpeechSynthesis::SayTextAsync(const char* text) {
  if (m_subType != ESpeak) ShowError("070");
  SayText(text);
}

void ModuleSpeechSynthesis::SayTextAsync_buggy(const char* text) {
  bool idle = false;
  if (!m_bIsBusy.compare_exchange_strong(idle, true)) return;
  std::lock_guard<std::mutex> lock(m_speakerMutex);
  if (m_speaker.joinable()) m_speaker.join();
  m_speaker = std::thread(&ModuleSpeechSynthesis::sayTextAsync,
                          new sayTextAsyncParam{this, text ? text : ""});
}

void ModuleSpeechSynthesis::sayTextAsync(sayTextAsyncParam* param) {
  std::unique_ptr<sayTextAsyncParam> owned(param);
  owned->module->SayText(owned->text.c_str());
  m_bIsBusy.store(false);
}

void ModuleSpeechSynthesis::joinSpeaker() {
  std::lock_guard<std::mutex> lock(m_speakerMutex);
  if (m_speaker.joinable()) m_speaker.join();
}

}  // namespace Ravelix
