/*
 * Appends each line's collected text to the log file in one locked write.
 */
#include "ProgressLog.h"

#include <fstream>
#include <mutex>

namespace KIVEN {
namespace {

std::mutex& logMutex() {
  static std::mutex mutex;
  return mutex;
}

}  // namespace

const char* const ProgressLine::kFileName = "KIVEN.log";

ProgressLine::~ProgressLine() {
  // Taken before the file is opened, so opening, writing and flushing are all serialised.
  std::lock_guard<std::mutex> lock(logMutex());
  static std::ofstream file(kFileName, std::ios::trunc);
  file << m_text.str() << std::flush;
}

}  // namespace KIVEN
