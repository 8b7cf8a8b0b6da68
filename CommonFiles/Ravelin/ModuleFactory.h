#pragma once
// The table of module types the module manager can create. Each module class registers its type
// once, from its own source, with a ModuleFactory::Registrar: the sub-type texts the configuration
// may give, how to create an object of a sub-type, and the set-up the manager performs on it before
// and after Initialize (paths, voices, phrases, ...) from the module's configuration element.
// A configured type that no class has registered is skipped like an unknown type text.
//
// Registration happens while the library loads (or when a test or host registers a type of its
// own); lookups come from the module manager. A Registrar registers as it is made and holds
// nothing, so a copy registers nothing again. Raises no numbered message.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include <xercesc/util/XercesDefs.hpp>

#include "CopyPolicy.h"
#include "Module.h"

XERCES_CPP_NAMESPACE_BEGIN
class DOMElement;
XERCES_CPP_NAMESPACE_END

namespace Ravelix {

class ModuleFactory {
 public:
  // Creates a module of the sub-type (the index into the class's sub-type table), or null.
  typedef std::function<Module*(unsigned subType)> CreateFunction;
  // Set-up from the configuration's "module" element; the module already has its manager, name
  // and data directory.
  typedef std::function<void(Module& module, XERCES_CPP_NAMESPACE::DOMElement* moduleElement)>
      SetUpFunction;

  struct Entry {
    // The configuration's sub-type texts, index = sub-type; empty when the class takes its
    // sub-type 0 whatever the configuration says (or has no sub-type).
    std::vector<std::string> subTypeTexts;
    CreateFunction create;
    SetUpFunction beforeInitialize;  // may be empty
    SetUpFunction afterInitialize;   // may be empty
  };

  // Registers the type at construction; a static object of this class in a module's source
  // makes the type available as soon as the library is loaded.
  class Registrar {
   public:
    Registrar(Module::Type type, Entry entry) { Register(type, std::move(entry)); }
    VANTOR_DEFAULT_COPY_AND_MOVE(Registrar);
  };

  ModuleFactory() = delete;

  // Registers (or replaces) the entry of a type; returns the previous entry (empty when none).
  static Entry Register(Module::Type type, Entry entry);
  // Removes the entry of a type; returns it (empty when none).
  static Entry Unregister(Module::Type type);
  // A copy of the entry of a type; false when the type is not registered.
  static bool Find(Module::Type type, Entry& entry);
};

}  // namespace Ravelix
