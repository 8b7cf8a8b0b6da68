#include "ModuleScreenReader.h"

#include <fstream>

#include <QApplication>
#include <QCursor>

#include <xercesc/dom/DOM.hpp>

#include "ModuleFactory.h"
#include "MultimodalMessages.h"
#include "OutsidePrograms.h"
#include "Process/Process.h"
#include "XmlTools.h"

namespace Ravelix {
namespace {

const ModuleFactory::Registrar registrar(
    Module::ScreenReader,
    {{},
     [](unsigned) { return new ModuleScreenReader(ModuleScreenReader::NVDA_v20100219); },
     [](Module& module, XERCES_CPP_NAMESPACE::DOMElement* element) {
       static_cast<ModuleScreenReader&>(module).SetNVDAExecutablePath(
           module.GetDataDir() + "/" +
           XmlTools::GetElementValue(XmlTools::GetSubElement(element, "executable", 0)));
     },
     {}});

// The wait cursor while it lives, when there is a GUI application to show it.
class WaitCursor {
 public:
  WaitCursor() : m_shown(qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr) {
    if (m_shown) QApplication::setOverrideCursor(QCursor(Qt::WaitCursor));
  }
  ~WaitCursor() {
    if (m_shown) QApplication::restoreOverrideCursor();
  }
  // A copy would restore the override cursor a second time.
  VANTOR_NO_COPY_NO_MOVE(WaitCursor);

 private:
  bool m_shown;
};

}  // namespace

const std::string ModuleScreenReader::s_vSubTypeToStr[ModuleScreenReader::kNumSubTypes] = {
    "NVDA_v20100219"};

ModuleScreenReader::ModuleScreenReader(const SubType& subType)
    : Module(ScreenReader), m_subType(subType) {}

void ModuleScreenReader::Initialize() {
  if (m_subType != NVDA_v20100219) return;
  if (!std::ifstream(m_executablePath.c_str()))
    ShowError(
        "0023: Could find NVDA executable at the specified path! Please check the configuration "
        "of the Screen Reader module and restart the application.");
}

int ModuleScreenReader::testIfRunning() const {
  return FindRunningCopy(m_executablePath) != 0 ? 0 : 1;
}

void ModuleScreenReader::StartReading() {
  if (m_subType != NVDA_v20100219) return;
  if (testIfRunning() == 0) {
    ShowWarning("0027: Screen reader is already running!");
    return;
  }
  auto process = std::make_shared<platform::Process>();
  bool started = false;
  {
    // In place of the wait for input idleness: the start is watched for a program that fails at
    // once (a wrapper that finds no screen reader).
    WaitCursor cursor;
    started = StartOutsideProgram(*process, m_executablePath, {}, m_startProblem);
  }
  if (!started) {
    ShowWarning(
        "0026: Failed to start the screen reader application. The NVDA process could not be "
        "started.");
    return;
  }
  m_process = process;
}

std::string ModuleScreenReader::GetProgramProblem() const {
  if (!m_startProblem.empty()) return m_startProblem;
  return m_process ? ProblemOfProgram(*m_process, m_executablePath) : "";
}

void ModuleScreenReader::StopReading() {
  m_startProblem.clear();
  if (m_subType != NVDA_v20100219 || !m_process) return;
  // A program that has ended by itself is forgotten as well.
  if (!m_process->Terminate() && m_process->IsRunning()) return;
  WaitCursor cursor;
  m_process->WaitForExit();
  m_process.reset();
}

}  // namespace Ravelix
