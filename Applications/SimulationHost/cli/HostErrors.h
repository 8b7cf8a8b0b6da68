#pragma once
// The hosts' side of the library's fatal numbered errors. A host tells which file of each kind it
// hands to the library (SetInput); the handler it installs (InstallFatalErrorHandler) replaces the
// library's message box and writes, on standard error, the program's name, the numbered message
// as the library raised it, what the message means when it carries no text of its own, and each
// file of the kinds the message concerns with why it cannot be read ("no such file", "a folder,
// not a file", "cannot be opened"). A host may then keep what it has (SetFatalErrorKeeper): the
// keeper runs once, after the message. The library then ends the process with status 1.
//
// The inputs are process-wide, like the library's log; calls come from the host's one thread.
#include <functional>
#include <string>

namespace host {

enum class InputKind { Scene, Scenario, UserModel, Humanoid, DesignReport, Count };

// Remembers the file of the kind that the library reads next; an empty path forgets it.
void SetInput(InputKind kind, const std::string& path);
// Installs the handler; program is the name written in front of each message.
void InstallFatalErrorHandler(const std::string& program);
// What the handler writes for the library's text of a fatal message ("ERROR 0303\n").
std::string DescribeFatalError(const std::string& program, const std::string& text);
// The numbered message on one line, with what it means when it carries no text of its own
// ("0303: the scene file cannot be parsed into a document").
std::string FatalErrorSummary(const std::string& text);
// What the handler calls, once, with the library's text after writing the message: a host keeps
// there what it has before the process ends (a batch writes its reports). The keeper is forgotten
// before it runs, so that a fatal error raised while it runs ends the process at once. An empty
// function keeps nothing.
void SetFatalErrorKeeper(std::function<void(const std::string& text)> keeper);
// Why the file cannot be read: "no such file", "a folder, not a file", "cannot be opened", or an
// empty text for a file that opens.
std::string WhyUnreadable(const std::string& path);

}  // namespace host
