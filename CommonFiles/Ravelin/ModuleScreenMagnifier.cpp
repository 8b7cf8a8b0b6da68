#include "ModuleScreenMagnifier.h"

#include <chrono>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <thread>

#include <QCryptographicHash>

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

// Lower-case hexadecimal SHA-1 digest of the bytes.
std::string digestOf(const std::string& bytes) {
  return QCryptographicHash::hash(QByteArray::fromStdString(bytes), QCryptographicHash::Sha1)
      .toHex()
      .toStdString();
}

// The bytes of the file; false when it cannot be read.
bool readBytes(const std::string& path, std::string& bytes) {
  std::ifstream file(path, std::ios::binary);
  if (!file) return false;
  bytes.assign(std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>());
  return !file.bad();
}

// The parameters file the module reads and writes for the configured one: a working copy in the
// working folder, named after the configured file and a digest of its absolute path
// ("magnifier-1a2b3c4d.ini"), so that configured files of one name in different folders have
// copies of their own. Run-time files never go into the data directory, which may be read-only or
// a checkout's data folder.
// Beside the copy, "<copy>.source" records the configured file's path and the digest of what it
// held when it was copied. While the configured file holds the same, the copy keeps what the
// module saved into it; once the configured file has changed, it is copied again: its values win.
// A configured file that cannot be read leaves the copy as it is.
std::string workingCopyOf(const std::string& configured) {
  namespace fs = std::filesystem;
  std::error_code error;
  fs::path source = fs::weakly_canonical(fs::absolute(configured), error);
  if (error) source = fs::absolute(configured).lexically_normal();
  const fs::path name = source.filename();
  const fs::path copy =
      fs::absolute(name.stem().string() + "-" + digestOf(source.string()).substr(0, 8) +
                   name.extension().string());
  const std::string stampPath = copy.string() + ".source";

  std::string contents, recorded;
  if (!readBytes(source.string(), contents)) return copy.string();
  const std::string stamp = source.string() + "\n" + digestOf(contents) + "\n";
  readBytes(stampPath, recorded);
  if (fs::exists(copy, error) && recorded == stamp) return copy.string();
  // The copy is the module's to write, even when the configured file is read-only.
  fs::remove(copy, error);
  if (!fs::copy_file(source, copy, error)) return copy.string();
  fs::permissions(copy, fs::perms::owner_read | fs::perms::owner_write, fs::perm_options::add,
                  error);
  std::ofstream(stampPath, std::ios::binary | std::ios::trunc) << stamp;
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
