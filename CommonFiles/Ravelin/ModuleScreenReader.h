#pragma once
// Starts and stops the outside screen-reader program as a separate process. Before starting it,
// the module asks whether a screen reader already runs (a process of the configured program,
// under its own name or, for a wrapper script, under the name of the program it execs:
// OutsidePrograms.h), so that a second copy is never started.
//
// Holds the handle of the process it started (copies share it); the destructor leaves the
// program running, Terminate ends it. Messages: ShowError 0023 (executable cannot be opened; the
// process ends), ShowWarning 0027 (a screen reader already runs), ShowWarning 0026 (the program
// cannot be started, or fails at once).
#include <memory>
#include <string>

#include "Module.h"

namespace platform {
class Process;
}  // namespace platform

namespace Ravelix {

class ModuleScreenReader : public Module {
 public:
  enum SubType { NVDA_v20100219 = 0 };
  static const unsigned kNumSubTypes = 1;
  static const std::string s_vSubTypeToStr[kNumSubTypes];

  explicit ModuleScreenReader(const SubType& subType);
  VANTOR_DEFAULT_COPY_AND_MOVE(ModuleScreenReader);
  ~ModuleScreenReader() override = default;

  std::string GetSubTypeStr() const override { return s_vSubTypeToStr[m_subType]; }
  // Checks that the executable can be opened; starts nothing.
  void Initialize() override;
  void Terminate() override { StopReading(); }

  void SetNVDAExecutablePath(const std::string& path) { m_executablePath = path; }
  const std::string& GetNVDAExecutablePath() const { return m_executablePath; }
  // Starts the screen reader unless one runs.
  void StartReading();
  // Ends the screen reader this module started and waits until it has ended.
  void StopReading();
  bool IsReading() const { return m_subType == NVDA_v20100219 && m_process != nullptr; }
  // What went wrong with the program last started: "" while it runs, once stopped, or before any
  // start; otherwise a sentence for the test page.
  std::string GetProgramProblem() const;

 private:
  // 0 when a screen reader runs and answers, non-zero otherwise.
  int testIfRunning() const;

  SubType m_subType;
  std::string m_executablePath;
  std::shared_ptr<platform::Process> m_process;
  std::string m_startProblem;
};

}  // namespace Ravelix
