#pragma once
// How a host gets modality modules: the manager reads a toolset configuration (XML), creates the
// configured modules of the registered types (ModuleFactory) in document order, hands each its
// manager, name and data directory, runs its set-up and Initialize, and keeps it until the manager
// is destroyed, which terminates and deletes every module in list order. It also writes the
// time-stamped log ("%Y/%m/%d_%H:%M:%S \t" + message) that the modules write through; each
// message also goes, without time stamp, to standard output.
//
// Owns its modules; lookups return pointers that stay valid while the manager lives.
// Messages: ShowError 001 (a "module" element without "type"; the process ends), the logged
// "ERROR 010: invalid module name" (empty or repeated name), and whatever a module's own set-up
// and Initialize raise.
#include <ctime>
#include <fstream>
#include <mutex>
#include <string>
#include <vector>

#include "CopyPolicy.h"
#include "Module.h"

namespace Ravelix {

class ModuleManager {
 public:
  // Opens (truncates) the log file, then creates every active module of the configuration.
  ModuleManager(const std::string& configurationFile, const std::string& logFile);
  // The same, but only for the modules whose name is in the list (none for an empty list).
  ModuleManager(const std::string& configurationFile, const std::string& logFile,
                const std::vector<std::string>& names);
  // Terminates and deletes each module in list order, then closes the log.
  ~ModuleManager();
  // A copy would terminate and delete every module twice.
  VANTOR_NO_COPY_NO_MOVE(ModuleManager);

  unsigned GetNumModules() const { return static_cast<unsigned>(m_modules.size()); }
  // The module at position i; null when i is not below GetNumModules().
  Module* GetModule(const unsigned& i) const;
  // The first module with exactly that name, or null.
  Module* GetModule(const std::string& name) const;
  // The i-th module (from 0, in list order) of the type, or null.
  Module* GetModule(const Module::Type& type, const unsigned& i) const;
  unsigned GetNumModules(const Module::Type& type) const;
  // The i-th module of the type as its class, or null.
  ModuleSpeechSynthesis* GetSpeechSynthesisModule(unsigned i) const;
  ModuleSpeechRecognition* GetSpeechRecognitionModule(unsigned i) const;
  // The i-th haptics, sign-language, symbolic or head-tracking module as its class, or null.
  ModuleHaptics* GetHapticsModule(unsigned i) const;
  ModuleSignLanguageSynthesis* GetSignLanguageSynthesisModule(unsigned i) const;
  ModuleSymbolic* GetSymbolicModule(unsigned i) const;
  ModuleWiiHeadTracking* GetWiiHeadTrackingModule(unsigned i) const;

  // Writes one log entry; the message carries its own line ends. Safe from helper threads.
  void Log(const char* message);

 private:
  void initializeFromXml(const std::string& configurationFile,
                         const std::vector<std::string>* names);
  void destroyModules();

  std::vector<Module*> m_modules;
  std::ofstream m_ofsLog;
  char m_timeText[256];
  std::time_t m_time;
  std::mutex m_logMutex;
};

}  // namespace Ravelix
