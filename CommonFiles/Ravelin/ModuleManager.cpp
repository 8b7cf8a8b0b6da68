/*
 * Builds the modules that an XML configuration asks for and keeps them in one list, which the
 * lookups walk from the front. Both constructors lead to initializeFromXml, which turns each
 * selected element into a type, a factory entry and a sub-type, then creates, sets up and
 * initialises the module before appending it. Document order therefore decides the order of
 * initialisation, the positions the lookups count and the order of destruction. The log has its
 * own lock; the list has none.
 */
#include "ModuleManager.h"

#include <algorithm>
#include <iostream>
#include <memory>
#include <sstream>

#include <xercesc/dom/DOM.hpp>
#include <xercesc/parsers/XercesDOMParser.hpp>
#include <xercesc/util/PlatformUtils.hpp>

#include "ModuleFactory.h"
#include "MultimodalMessages.h"
#include "XmlTools.h"

XERCES_CPP_NAMESPACE_USE

namespace Ravelix {
namespace {

// Keeps the XML platform initialised while a configuration is read (initialisations nest).
struct XmlPlatformScope {
  XmlPlatformScope() { XMLPlatformUtils::Initialize(); }
  ~XmlPlatformScope() { XMLPlatformUtils::Terminate(); }
  // A copy would terminate the XML platform a second time.
  XmlPlatformScope(const XmlPlatformScope&) = delete;
  XmlPlatformScope& operator=(const XmlPlatformScope&) = delete;
};

// The folder of the configuration file: the text before the last '/' (or, without any '/', the
// last '\\'). A bare file name lies in the current folder.
std::string configurationDirectory(const std::string& configurationFile) {
  std::string::size_type cut = configurationFile.rfind('/');
  if (cut == std::string::npos) cut = configurationFile.rfind('\\');
  if (cut == std::string::npos) return ".";
  // For "conf/toolset.xml" this gives "conf". For "/toolset.xml" the cut is 0 and the result is
  // empty, so the "/" the caller appends still yields a path from the root.
  return configurationFile.substr(0, cut);
}

// The type whose key text equals the text exactly, or Module::Unknown.
Module::Type typeOfKeyText(const std::string& text) {
  for (unsigned i = 0; i < Module::kNumNamedTypes; ++i)
    if (Module::s_vTypeToStr[i] == text) return static_cast<Module::Type>(i);
  return Module::Unknown;
}

// The sub-type the configuration's text selects; false when the class does not know the text.
bool subTypeOfText(const ModuleFactory::Entry& entry, const std::string& text, unsigned& subType) {
  subType = 0;
  // A class that registers no texts accepts whatever the configuration says and gets sub-type 0.
  if (entry.subTypeTexts.empty()) return true;
  auto found = std::find(entry.subTypeTexts.begin(), entry.subTypeTexts.end(), text);
  if (found == entry.subTypeTexts.end()) return false;
  // The position in the list is the number handed to the entry's create function, so the second
  // text selects 1; reordering the texts changes what a configuration selects.
  subType = static_cast<unsigned>(found - entry.subTypeTexts.begin());
  return true;
}

std::string childText(DOMElement* element, const char* name) {
  return XmlTools::GetElementValue(XmlTools::GetSubElement(element, name, 0));
}

}  // namespace

ModuleManager::ModuleManager(const std::string& configurationFile, const std::string& logFile)
    : m_ofsLog(logFile.c_str(), std::ios::out | std::ios::trunc), m_timeText(), m_time(0) {
  // The destructor does not run for an object whose constructor throws, so the modules appended so
  // far are ended here. The log is still open at this point, since members are destroyed only
  // after the handler.
  try {
    initializeFromXml(configurationFile, nullptr);
  } catch (...) {
    destroyModules();
    throw;
  }
}

ModuleManager::ModuleManager(const std::string& configurationFile, const std::string& logFile,
                             const std::vector<std::string>& names)
    : m_ofsLog(logFile.c_str(), std::ios::out | std::ios::trunc), m_timeText(), m_time(0) {
  try {
    // The address is never null, so an empty list still filters and selects nothing, whereas the
    // null of the other constructor means no filter.
    initializeFromXml(configurationFile, &names);
  } catch (...) {
    destroyModules();
    throw;
  }
}

ModuleManager::~ModuleManager() {
  // Modules go before the log closes, so what they write while terminating still reaches the file.
  destroyModules();
  m_ofsLog.close();
}

void ModuleManager::destroyModules() {
  for (Module* module : m_modules) {
    module->Terminate();
    delete module;
  }
  m_modules.clear();
}

Module* ModuleManager::GetModule(const unsigned& i) const {
  return i < m_modules.size() ? m_modules[i] : nullptr;
}

Module* ModuleManager::GetModule(const std::string& name) const {
  for (Module* module : m_modules)
    if (module->GetName() == name) return module;
  return nullptr;
}

Module* ModuleManager::GetModule(const Module::Type& type, const unsigned& i) const {
  // Counts only modules of the wanted type: with types A, B, A in the list, index 1 of A is the
  // third module.
  unsigned seen = 0;
  for (Module* module : m_modules) {
    if (module->GetType() != type) continue;
    if (seen == i) return module;
    ++seen;
  }
  return nullptr;
}

unsigned ModuleManager::GetNumModules(const Module::Type& type) const {
  return static_cast<unsigned>(std::count_if(m_modules.begin(), m_modules.end(),
                                             [&](Module* m) { return m->GetType() == type; }));
}

ModuleSpeechSynthesis* ModuleManager::GetSpeechSynthesisModule(unsigned i) const {
  Module* module = GetModule(Module::SpeechSynthesis, i);
  return module ? module->AsSpeechSynthesisModule() : nullptr;
}

ModuleSpeechRecognition* ModuleManager::GetSpeechRecognitionModule(unsigned i) const {
  Module* module = GetModule(Module::SpeechRecognition, i);
  return module ? module->AsSpeechRecognitionModule() : nullptr;
}

ModuleHaptics* ModuleManager::GetHapticsModule(unsigned i) const {
  Module* module = GetModule(Module::Haptics, i);
  return module ? module->AsHapticsModule() : nullptr;
}

ModuleSignLanguageSynthesis* ModuleManager::GetSignLanguageSynthesisModule(unsigned i) const {
  Module* module = GetModule(Module::SignLanguageSynthesis, i);
  return module ? module->AsSignLanguageSynthesisModule() : nullptr;
}

ModuleSymbolic* ModuleManager::GetSymbolicModule(unsigned i) const {
  Module* module = GetModule(Module::Symbolic, i);
  return module ? module->AsSymbolicModule() : nullptr;
}

ModuleWiiHeadTracking* ModuleManager::GetWiiHeadTrackingModule(unsigned i) const {
  Module* module = GetModule(Module::WiiHeadTracking, i);
  return module ? module->AsWiiHeadTrackingModule() : nullptr;
}

void ModuleManager::Log(const char* message) {
  // Covers the shared time fields as well as both streams, so entries from different threads
  // cannot mix.
  std::lock_guard<std::mutex> lock(m_logMutex);
  m_time = std::time(nullptr);
  std::tm local{};
  localtime_r(&m_time, &local);
  // A result of 0 leaves the buffer's contents unspecified, hence the empty string instead.
  if (std::strftime(m_timeText, sizeof(m_timeText), "%Y/%m/%d_%H:%M:%S", &local) == 0)
    m_timeText[0] = '\0';
  // Flushing each entry keeps it in the file even if the process ends abruptly right after.
  m_ofsLog << m_timeText << " \t" << message << std::flush;
  std::cout << message << std::flush;
}

void ModuleManager::initializeFromXml(const std::string& configurationFile,
                                      const std::vector<std::string>* names) {
  Log("Initializing Modules...\n");
  const std::string configurationDir = configurationDirectory(configurationFile);
  std::vector<std::string> summary;
  {
    // Declared before the parser and so destroyed after it: the parser and its document must be
    // gone before the XML platform is terminated.
    XmlPlatformScope platformScope;
    auto parser = std::make_unique<XercesDOMParser>();
    DOMElement* root = XmlTools::GetXmlFileRootElement(*parser, configurationFile, 0);
    for (DOMElement* element : GetSubElements(root, "module")) {
      // Only the exact text "false" switches a module off; "False" does not.
      if (XmlTools::GetElementAttribute(element, "activate") == "false") continue;
      const std::string name = XmlTools::GetElementAttribute(element, "name");
      if (names && std::find(names->begin(), names->end(), name) == names->end()) continue;
      // The lookup sees only modules already appended, so of two equal names the later one is
      // reported.
      if (name.empty() || GetModule(name)) Log("ERROR 010: invalid module name\n");
      summary.push_back(name);

      if (!XmlTools::GetSubElement(element, "type", 0))
        ShowError("001: invalid type declaration in <module> xlm element of configuration xml.");
      const std::string dataDir = configurationDir + "/" + childText(element, "dataDirectory");
      const Module::Type type = typeOfKeyText(childText(element, "type"));
      ModuleFactory::Entry entry;
      unsigned subType = 0;
      // The order matters: Find fills the entry that the sub-type check reads. An unrecognised
      // type or sub-type skips just this element, while a missing type element is fatal.
      if (type == Module::Unknown || !ModuleFactory::Find(type, entry) ||
          !subTypeOfText(entry, childText(element, "subType"), subType))
        continue;
      // Holds the module until the append, so an exception during set-up or Initialize deletes it;
      // destroyModules does not know it yet and will not call its Terminate.
      std::unique_ptr<Module> module(entry.create(subType));
      if (!module) continue;

      // Manager, name and data directory come before the set-up hook because a hook may read them:
      // the screen magnifier's builds its file paths from the data directory, and its Initialize
      // then opens them.
      module->SetModuleManager(this);
      module->SetName(name);
      module->SetDataDir(dataDir);
      if (entry.beforeInitialize) entry.beforeInitialize(*module, element);
      Log(("Initializing Module \"" + name + "\" ...\n").c_str());
      module->Initialize();
      m_modules.push_back(module.release());
      // Runs once the module is in the list, so lookups can find it and, if the hook throws,
      // destroyModules terminates and deletes it.
      if (entry.afterInitialize) entry.afterInitialize(*m_modules.back(), element);
    }
  }
  // Gathered into one text so that the summary is a single log entry with one time stamp.
  std::ostringstream text;
  text << "Activated Mulimodal Tool Modules:\n";
  for (std::size_t i = 0; i < summary.size(); ++i) text << i + 1 << ". " << summary[i] << "\n";
  Log(text.str().c_str());
}

}  // namespace Ravelix
