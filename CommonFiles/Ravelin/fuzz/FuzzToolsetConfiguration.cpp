// Fuzz target of the toolset configuration: the module manager reads the input as its
// configuration. Every registered module type keeps its configuration texts (type and sub-type
// keys) but is made as a stand-in module whose Initialize starts nothing, so that no speech
// engine, device or outside program starts for an input; its set-up reads the elements the real
// set-up reads (voices, paths, phrases, recogniser). The files those elements name have fuzz
// targets of their own.
#include <memory>
#include <string>

#include <xercesc/dom/DOM.hpp>

#include "ModuleFactory.h"
#include "ModuleManager.h"
#include "RavelinFuzzSupport.h"
#include "XmlTools.h"
#include "support/RavelinTestSupport.h"

namespace {

using Ravelix::Module;
using Ravelix::ModuleFactory;

// Reads what a module's set-up reads from its element.
void readSetUp(Module& module, XmlTools::DOMElement* element) {
  module.GetDataDir();
  for (const char* name :
       {"defaultVoice", "defaultDictionaryFile", "defaultLanguageModelFile",
        "defaultAcousticModelDirectory", "executable", "parameters", "annotationsFile"})
    XmlTools::GetElementValue(XmlTools::GetSubElement(element, name, 0));
  XmlTools::DOMElement* voices = XmlTools::GetSubElement(element, "voices", 0);
  for (unsigned i = 0, n = XmlTools::GetNumSubElements(voices, "voice"); i < n; ++i)
    XmlTools::GetElementAttribute(XmlTools::GetSubElement(voices, "voice", i), "name");
}

// Once per process: the stand-ins replace every registered type, and Qt has its application.
void prepare() {
  static const bool prepared = [] {
    ravelinfuzz::Prepare();
    ravelintest::EnsureQtApplication();
    for (int t = 0; t < Module::Unknown; ++t) {
      const auto type = static_cast<Module::Type>(t);
      ModuleFactory::Entry entry;
      if (!ModuleFactory::Find(type, entry)) continue;
      const std::vector<std::string> texts = entry.subTypeTexts;
      entry.create = [type, texts](unsigned subType) -> Module* {
        return new ravelintest::RecordingModule(
            type, subType, subType < texts.size() ? texts[subType] : "", nullptr);
      };
      entry.beforeInitialize = readSetUp;
      entry.afterInitialize = readSetUp;
      ModuleFactory::Register(type, entry);
    }
    return true;
  }();
  (void)prepared;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
  prepare();
  vantor::fuzz::InputFile file(data, size, "toolset.xml");
  ravelinfuzz::Read([&] {
    Ravelix::ModuleManager manager(file.Path(), file.Folder() + "/toolset.log");
    for (unsigned i = 0; i < manager.GetNumModules(); ++i) manager.GetModule(i)->GetName();
    manager.GetModule(std::string("speech"));
    manager.GetSpeechSynthesisModule(0);
  });
  return 0;
}
