#include "ModuleScreenMagnifier.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include <xercesc/dom/DOM.hpp>

#include "ModuleFactory.h"
#include "MultimodalMessages.h"
#include "OutsidePrograms.h"
#include "Process/Process.h"
#include "XmlTools.h"

namespace Ravelix {
namespace {

std::string childText(XERCES_CPP_NAMESPACE::DOMElement* element, const char* name) {
  return XmlTools::GetElementValue(XmlTools::GetSubElement(element, name, 0));
}

// The parameters file the module reads and writes for the configured one: a file of the same name
// in the working folder, first copied from the configured one. Run-time files never go into the
// data directory, which may be read-only or a checkout's data folder.
std::string workingCopyOf(const std::string& configured) {
  namespace fs = std::filesystem;
  const fs::path copy = fs::absolute(fs::path(configured).filename());
  std::error_code error;
  if (!fs::exists(copy, error) && fs::exists(configured, error))
    fs::copy_file(configured, copy, error);
  return copy.string();
}

// The manager's set-up: program relative to the data directory, parameters file in the working
// folder, starting from the data directory's.
const ModuleFactory::Registrar registrar(
    Module::ScreenMagnifier,
    {{},
     [](unsigned) {
       return new ModuleScreenMagnifier(ModuleScreenMagnifier::VirtualMagnifyingGlass_v35);
     },
     [](Module& module, XERCES_CPP_NAMESPACE::DOMElement* element) {
       auto& magnifier = static_cast<ModuleScreenMagnifier&>(module);
       magnifier.SetExecutableFilePath(module.GetDataDir() + "/" +
                                       childText(element, "executable"));
       magnifier.SetParametersFilePath(
           workingCopyOf(module.GetDataDir() + "/" + childText(element, "parameters")));
     },
     {}});

}  // namespace

const std::string ModuleScreenMagnifier::s_vSubTypeToStr[ModuleScreenMagnifier::kNumSubTypes] = {
    "VirtualMagnifyingGlass_v3.5"};

ModuleScreenMagnifier::ModuleScreenMagnifier(const SubType& subType)
    : Module(ScreenMagnifier), m_subType(subType) {}

ModuleScreenMagnifier::ModuleScreenMagnifier(const ModuleScreenMagnifier& other) = default;
ModuleScreenMagnifier& ModuleScreenMagnifier::operator=(const ModuleScreenMagnifier& other) =
    default;

ModuleScreenMagnifier::~ModuleScreenMagnifier() {
  // A copy shares the running program and the parameters: only the last one stops and saves.
  if (m_params && m_params.use_count() > 1) return;
  Stop();
  saveParameters();
}

void ModuleScreenMagnifier::saveParameters() const {
  if (m_subType == VirtualMagnifyingGlass_v35 && m_params)
    m_params->WriteToIniFile(m_parametersPath);
}

void ModuleScreenMagnifier::Initialize() {
  if (m_subType != VirtualMagnifyingGlass_v35) return;
  if (!std::ifstream(m_executablePath.c_str()))
    ShowError(
        "0024: Could find Virtual Magnifying Glass executable at the specified path! Please check "
        "the configuration of the Screen Magnifier module and restart the application.");
  m_params = std::make_shared<VirtualMagnifyingGlassParameters>();
  m_params->SetFromIniFile(m_parametersPath);
  closeAllInstances();
}

void ModuleScreenMagnifier::Terminate() {
  Stop();
  saveParameters();
}

void ModuleScreenMagnifier::Start() {
  if (m_subType != VirtualMagnifyingGlass_v35) return;
  saveParameters();
  if (m_process) Stop();
  closeAllInstances();
  auto process = std::make_shared<platform::Process>();
  if (!StartOutsideProgram(*process, m_executablePath, {m_parametersPath}, m_startProblem)) {
    ShowWarning("0030: Could not start magnifier executable.");
    return;
  }
  m_process = process;
}

void ModuleScreenMagnifier::Stop() {
  m_startProblem.clear();
  if (m_process && (m_process->Terminate() || !m_process->IsRunning())) m_process.reset();
  closeAllInstances();
  // Without Initialize there are no parameters to follow the file.
  if (m_params) m_params->SetFromIniFile(m_parametersPath);
}

bool ModuleScreenMagnifier::IsRunning() const { return m_process && m_process->IsRunning(); }

std::string ModuleScreenMagnifier::GetProgramProblem() const {
  if (!m_startProblem.empty()) return m_startProblem;
  return m_process ? ProblemOfProgram(*m_process, m_executablePath) : "";
}

unsigned ModuleScreenMagnifier::FindProcessId(const std::string& fileName) {
  return static_cast<unsigned>(platform::Process::FindProcessId(fileName));
}

void ModuleScreenMagnifier::closeAllInstances() {
  const auto deadline =
      std::chrono::steady_clock::now() + std::chrono::milliseconds(kCloseTimeoutMillis);
  // A copy started through a wrapper runs under the name of the program the wrapper execs.
  for (pid_t pid = FindRunningCopy(m_executablePath); pid != 0;
       pid = FindRunningCopy(m_executablePath)) {
    if (std::chrono::steady_clock::now() >= deadline) {
      log(("Warning: a running copy of " + platform::Process::GetProgramFileName(pid) +
           " (process " + std::to_string(pid) + ") could not be ended\n")
              .c_str());
      return;
    }
    platform::Process::TerminateProcessById(pid);
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
}

}  // namespace Ravelix
