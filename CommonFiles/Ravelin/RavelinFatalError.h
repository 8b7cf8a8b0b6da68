#pragma once
// The exception that Ravelix::ThrowingErrorExitHandler throws in place of ending the process, so
// that tests and hosts can observe a fatal error box of the modality tools. Its text is the whole
// box text ("ERROR M001: ...\n").
#include <stdexcept>
#include <string>

namespace Ravelix {

class RavelinFatalError : public std::runtime_error {
 public:
  explicit RavelinFatalError(const std::string& text) : std::runtime_error(text) {}
};

}  // namespace Ravelix
