#pragma once
// The player's progress log: the lines that tell what the player does (starting the renderer,
// loading and removing signs, moving from sign to sign) go to the file "KIVEN.log" in the working
// folder, opened (and emptied) when the process first writes to it, so that a host's terminal
// keeps only warnings and errors (which the player writes to the standard error). A
// ProgressLine collects one piece of text and appends it to the file, whole, when it is
// destroyed: lines written on the render thread and on the host's thread never interleave.
#include <ostream>
#include <sstream>
#include <string>

#include "Support/CopyPolicy.h"

namespace KIVEN {

class ProgressLine {
 public:
  ProgressLine() = default;
  ~ProgressLine();
  // A copy would write the line to the progress log a second time.
  VANTOR_NO_COPY_NO_MOVE(ProgressLine);

  template <typename T>
  ProgressLine& operator<<(const T& value) {
    m_text << value;
    return *this;
  }
  // Manipulators such as std::endl.
  ProgressLine& operator<<(std::ostream& (*manipulator)(std::ostream&)) {
    m_text << manipulator;
    return *this;
  }

  // The log file's name, relative to the working folder.
  static const char* const kFileName;

 private:
  std::ostringstream m_text;
};

}  // namespace KIVEN
