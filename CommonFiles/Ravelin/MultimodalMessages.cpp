/*
 * Builds the box texts, shows them through the platform layer and ends the process after an error.
 * ShowError reads the exit handler from one atomic pointer, which SetErrorExitHandler exchanges.
 */
#include "MultimodalMessages.h"

#include <atomic>
#include <cstdlib>

#include "MessageBox/MessageBox.h"
#include "RavelinFatalError.h"

namespace {

const char* const kCaption = "Multimodal Interfaces";
const int kErrorExitStatus = 2;

std::atomic<Ravelix::ErrorExitHandler> g_errorExitHandler{nullptr};

}  // namespace

void ShowError(const std::string& text) {
  // The text brings its own number: "033: ..." becomes "ERROR M033: ...".
  const std::string boxText = "ERROR M" + text + "\n";
  platform::ShowMessageBox(kCaption, boxText, platform::MessageIcon::Error);
  Ravelix::ErrorExitHandler handler = g_errorExitHandler.load();
  if (handler) handler(boxText);
  // Reached without a handler or when one returns, which keeps the noreturn promise; a throwing
  // handler leaves earlier.
  Ravelix::DefaultErrorExitHandler(boxText);
}

void ShowWarning(const std::string& text) {
  platform::ShowMessageBox(kCaption, "WARNING M" + text + "\n", platform::MessageIcon::Warning);
}

void ShowInfo(const std::string& text) {
  platform::ShowMessageBox(kCaption, text, platform::MessageIcon::Information);
}

namespace Ravelix {

ErrorExitHandler SetErrorExitHandler(ErrorExitHandler handler) {
  return g_errorExitHandler.exchange(handler);
}

void DefaultErrorExitHandler(const std::string&) { std::exit(kErrorExitStatus); }

void ThrowingErrorExitHandler(const std::string& boxText) { throw RavelinFatalError(boxText); }

}  // namespace Ravelix
