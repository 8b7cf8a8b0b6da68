#pragma once
// Observing the fatal numbered messages of the simulation core without ending the test process.
#include <functional>
#include <string>

#include "Foundation/KestrumObject.h"

namespace kestrumtest {

// Runs f with the throwing fatal-error handler and returns the fatal message ("ERROR 0380\n"), or
// an empty text when f ended normally.
inline std::string FatalMessageOf(const std::function<void()>& f) {
  KestrumObject::FatalErrorHandler previous =
      KestrumObject::SetFatalErrorHandler(&KestrumObject::ThrowingFatalErrorHandler);
  std::string message;
  try {
    f();
  } catch (const KestrumFatalError& e) {
    message = e.what();
  }
  KestrumObject::SetFatalErrorHandler(previous);
  return message;
}

// True when f stops with the fatal message that starts with the text (a code, or a code and the
// start of its text).
inline bool StopsWith(const std::function<void()>& f, const std::string& start) {
  return FatalMessageOf(f).rfind("ERROR " + start, 0) == 0;
}

}  // namespace kestrumtest
