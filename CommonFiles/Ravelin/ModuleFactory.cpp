/*
 * Keeps one table from module type to entry for the whole process. Register, Unregister and Find
 * each take the same mutex for their full length, so they may be called from different threads.
 */
#include "ModuleFactory.h"

#include <map>
#include <mutex>
#include <utility>

namespace Ravelix {
namespace {

struct Registry {
  std::mutex mutex;
  std::map<Module::Type, ModuleFactory::Entry> entries;
};

// Built on first use, so registrars in other sources may run in any order.
Registry& registry() {
  static Registry instance;
  return instance;
}

}  // namespace

ModuleFactory::Entry ModuleFactory::Register(Module::Type type, Entry entry) {
  Registry& r = registry();
  std::lock_guard<std::mutex> lock(r.mutex);
  // A type not seen before gets an empty entry here, so the swap then hands an empty one back to
  // the caller.
  Entry& slot = r.entries[type];
  std::swap(slot, entry);
  return entry;
}

ModuleFactory::Entry ModuleFactory::Unregister(Module::Type type) {
  Registry& r = registry();
  std::lock_guard<std::mutex> lock(r.mutex);
  Entry previous;
  auto found = r.entries.find(type);
  if (found != r.entries.end()) {
    previous = std::move(found->second);
    r.entries.erase(found);
  }
  return previous;
}

bool ModuleFactory::Find(Module::Type type, Entry& entry) {
  Registry& r = registry();
  std::lock_guard<std::mutex> lock(r.mutex);
  auto found = r.entries.find(type);
  // An entry without a create function counts as not registered, and the caller's entry is left as
  // it was.
  if (found == r.entries.end() || !found->second.create) return false;
  // Copied under the lock, so the caller can use it even if the type is unregistered meanwhile.
  entry = found->second;
  return true;
}

}  // namespace Ravelix
