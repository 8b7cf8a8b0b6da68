#pragma once
// What the modality tools' fuzz targets share: the throwing error-exit handler (a numbered fatal
// box is an expected end of a malformed input, not a crash) and message boxes that show nothing.
// The XML parser's exception for a file that is not well-formed is an expected end too.
#include <functional>

#include <xercesc/sax/SAXParseException.hpp>

#include "FuzzInput.h"
#include "MessageBox/MessageBox.h"
#include "MultimodalMessages.h"
#include "RavelinFatalError.h"

namespace ravelinfuzz {

inline void Prepare() {
  static const bool prepared = [] {
    Ravelix::SetErrorExitHandler(&Ravelix::ThrowingErrorExitHandler);
    platform::SetMessagePresenter(
        [](const std::string&, const std::string&, platform::MessageIcon) {});
    return true;
  }();
  (void)prepared;
}

// Runs the reader; a fatal box or the parser's exception ends it as expected.
inline void Read(const std::function<void()>& reader) {
  try {
    reader();
  } catch (const Ravelix::RavelinFatalError&) {
  } catch (const xercesc::SAXParseException&) {
  }
}

}  // namespace ravelinfuzz
