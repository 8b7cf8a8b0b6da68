#pragma once
// The text-to-speech module. It drives one of two engines, chosen by its sub-type: Festival,
// driven by Scheme commands (its library folder is the module's data directory, which must hold
// Festival's "init.scm" and "voices"), or eSpeak NG through its eSpeak interface (the data
// directory must hold "espeak-ng-data"). It keeps the voices the engine accepted and the name of
// the current voice. Spoken text is synthesised to samples and played through the platform's
// audio output (the default sound device, or whatever a host or test installed in its place).
//
// Ownership: the module owns its voices (AddVoice takes them over) and the helper thread of
// SayTextAsync_buggy, which Terminate and the destructor join. It cannot be copied. Each engine
// is process-wide and, once started, stays loaded for the process: a second module of the same
// engine shares it, and calls into an engine are serialised.
//
// Messages: logged "ERROR 002", "ERROR 003", "ERROR 022" (Festival voice and amplitude); fatal
// through ShowError "008" (eSpeak does not start), "009" (eSpeak refuses a voice in SetVoice) and
// "070" (SayTextAsync on a Festival module).
#include <atomic>
#include <cstdint>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "Module.h"

namespace Ravelix {

class ModuleSpeechSynthesis : public Module {
 public:
  enum SubType { Festival = 0, ESpeak = 1 };
  static const unsigned kNumSubTypes = 2;
  static const std::string s_vSubTypeToStr[kNumSubTypes];

  // A voice of the engine: its name, and a second text nothing reads.
  class Voice {
   public:
    Voice(const std::string& name, const std::string& text2) : m_name(name), m_text2(text2) {}
    VANTOR_DEFAULT_COPY_AND_MOVE(Voice);
    const std::string& GetName() const { return m_name; }
    const std::string& GetText2() const { return m_text2; }

   private:
    std::string m_name;
    std::string m_text2;
  };

  explicit ModuleSpeechSynthesis(const SubType& subType);
  // Joins the speaking thread, then deletes every voice.
  ~ModuleSpeechSynthesis() override;
  // A copy would delete every voice twice and share the speaking thread.
  VANTOR_NO_COPY_NO_MOVE(ModuleSpeechSynthesis);

  std::string GetSubTypeStr() const override;
  const SubType& GetSubType() const { return m_subType; }
  const std::vector<Voice*>& GetVoiceList() const { return m_voices; }
  const std::string& GetCurrentVoice() const { return m_currentVoice; }
  // True while SayTextAsync_buggy speaks (process-wide).
  static bool IsBusy() { return m_bIsBusy.load(); }

  // Starts the engine.
  void Initialize() override;
  // Waits for the speaking thread; the module speaks no more. Both engines stay loaded for the
  // process (eSpeak NG cannot be stopped and started again reliably).
  void Terminate() override;

  // Keeps the voice when the engine accepts it (which also selects it there); deletes it
  // otherwise. Takes ownership either way.
  void AddVoice(Voice* voice);
  // Makes the voice current in the engine; the voice list is not consulted.
  void SetVoice(const std::string& name);

  // Speaks the text with the module's engine and returns when it has been played.
  void SayText(const char* text);
  // Speaks the text with eSpeak; fatal "070" on a Festival module.
  void SayTextAsync(const char* text);
  // Speaks a copy of the text on a helper thread and returns at once; while one text is being
  // spoken (IsBusy), further texts are dropped.
  void SayTextAsync_buggy(const char* text);

  // The samples the engine makes of the text and their rate, without playing them; empty when
  // the module's engine is not running (before Initialize or after Terminate).
  std::vector<std::int16_t> Synthesize(const char* text, unsigned& sampleRate);

 private:
  struct sayTextAsyncParam {
    ModuleSpeechSynthesis* module;
    std::string text;
  };
  static void sayTextAsync(sayTextAsyncParam* param);

  bool festivalCommand(const std::string& command);
  std::vector<std::int16_t> synthesizeFestival(const char* text, unsigned& sampleRate);
  std::vector<std::int16_t> synthesizeESpeak(const char* text, unsigned& sampleRate);
  void joinSpeaker();

  SubType m_subType;
  std::vector<Voice*> m_voices;
  std::string m_currentVoice;
  bool m_engineRunning = false;  // between Initialize and Terminate
  std::mutex m_speakerMutex;
  std::thread m_speaker;

  static std::atomic<bool> m_bIsBusy;
};

}  // namespace Ravelix
