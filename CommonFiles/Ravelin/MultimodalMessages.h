#pragma once
// The message boxes of the modality tools, captioned "Multimodal Interfaces". Every numbered error
// and warning of the library goes through them; hosts may use them too.
//
// The boxes are shown by the platform message-box layer: a host with a GUI installs a presenter
// that shows a real dialog (platform::SetMessagePresenter); without one the text goes to standard
// error and the call returns at once, so a headless run never blocks.
//
// ShowError ends the process: after the box it calls the error-exit handler, whose default ends
// the process with exit status 2. Tests and hosts may install another handler (for example
// ThrowingErrorExitHandler); if a handler returns, the process still ends with status 2.
#include <string>

// Shows "ERROR M" + text + "\n" as an error box, then ends the process (status 2).
[[noreturn]] void ShowError(const std::string& text);
// Shows "WARNING M" + text + "\n" as a warning box and returns.
void ShowWarning(const std::string& text);
// Shows the text unchanged as an information box and returns.
void ShowInfo(const std::string& text);

namespace Ravelix {

// Called by ShowError with the whole box text once the box has been closed.
typedef void (*ErrorExitHandler)(const std::string& boxText);

// Installs a handler (null restores the default); returns the previous one.
ErrorExitHandler SetErrorExitHandler(ErrorExitHandler handler);
// Ends the process with exit status 2.
[[noreturn]] void DefaultErrorExitHandler(const std::string& boxText);
// Throws RavelinFatalError with the box text.
[[noreturn]] void ThrowingErrorExitHandler(const std::string& boxText);

}  // namespace Ravelix
