/*
 * Keeps the log file name in a function-local static, ready even during static initialisation.
 */
#include "Foundation/LibraryLogFile.h"

namespace {

std::string& name() {
  static std::string theName = "Kestrum.log";
  return theName;
}

}  // namespace

void LibraryLogFile::SetName(const std::string& text) { name() = text; }

const std::string& LibraryLogFile::GetName() { return name(); }
