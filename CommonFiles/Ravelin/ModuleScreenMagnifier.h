#pragma once
// Drives the outside screen-magnifier program: starts it as a separate process with the settings
// it keeps in its own INI file (VirtualMagnifyingGlassParameters, read at Initialize and after
// every Stop, written before every Start and at Terminate), stops it, and makes sure no other copy
// runs beside the one it started.
//
// Owns the parameters and the handle of the process it started (copies share that handle). The
// program is started with the parameters file's path as its one argument, so a magnifier can find
// the file wherever it is. The manager configures a working copy of the configured parameters
// file in the working folder, one per configured file ("magnifier-1a2b3c4d.ini" for a
// "magnifier.ini", the digits from its path), copied again whenever the configured file has
// changed since (the data directory is never written).
// Running copies are sought under every name the program runs as: the configured file's and, when
// that is a wrapper script, the names of the programs it execs (OutsidePrograms.h).
// Messages: ShowError 0024 (executable or parameters file cannot be opened; the process ends),
// ShowWarning 0030 (the program cannot be started, or fails at once); a copy that cannot be ended
// is logged.
#include <memory>
#include <string>

#include "Module.h"
#include "VirtualMagnifyingGlassParameters.h"

namespace platform {
class Process;
}  // namespace platform

namespace Ravelix {

class ModuleScreenMagnifier : public Module {
 public:
  enum SubType { VirtualMagnifyingGlass_v35 = 0 };
  static const unsigned kNumSubTypes = 1;
  static const std::string s_vSubTypeToStr[kNumSubTypes];

  explicit ModuleScreenMagnifier(const SubType& subType);
  // Stops the program and saves the parameters once more.
  ~ModuleScreenMagnifier() override;
  ModuleScreenMagnifier(const ModuleScreenMagnifier& other);
  ModuleScreenMagnifier& operator=(const ModuleScreenMagnifier& other);
  ModuleScreenMagnifier(ModuleScreenMagnifier&&) = delete;
  ModuleScreenMagnifier& operator=(ModuleScreenMagnifier&&) = delete;

  std::string GetSubTypeStr() const override { return s_vSubTypeToStr[m_subType]; }
  // Checks the executable, reads the parameters file and ends every running copy.
  void Initialize() override;
  // Stops the program and writes the parameters file.
  void Terminate() override;

  // Writes the parameters file, ends every running copy and starts the program.
  void Start();
  // Ends the program (and every other copy), then reads the parameters file again.
  void Stop();
  // True while the program this module started runs.
  bool IsRunning() const;
  // What went wrong with the program last started: "" while it runs, once stopped, or before any
  // start; otherwise a sentence for the test page.
  std::string GetProgramProblem() const;

  VirtualMagnifyingGlassParameters* GetParams() const { return m_params.get(); }
  void SetExecutableFilePath(const std::string& path) { m_executablePath = path; }
  void SetParametersFilePath(const std::string& path) { m_parametersPath = path; }
  const std::string& GetExecutableFilePath() const { return m_executablePath; }
  const std::string& GetParametersFilePath() const { return m_parametersPath; }

  // How long closeAllInstances waits for a copy to end before it gives up on it.
  static constexpr int kCloseTimeoutMillis = 2000;

 private:
  // Identifier of a running process with that program file name, or 0.
  static unsigned FindProcessId(const std::string& fileName);
  // Ends every running copy of the program; gives up (with a log line) after the time-out.
  void closeAllInstances();
  void saveParameters() const;

  SubType m_subType;
  std::string m_executablePath;
  std::string m_parametersPath;
  std::shared_ptr<VirtualMagnifyingGlassParameters> m_params;
  std::shared_ptr<platform::Process> m_process;
  std::string m_startProblem;
};

}  // namespace Ravelix
