#pragma once
// The library's log of this run. The library truncates its log when it starts and writes to it
// while the process lives, so two runs started in one folder (or in the build's run folder, where
// a host started outside a folder holding Data/ runs) would truncate and mix each other's logs. A
// run claims the name it means to log to by holding a lock on that file until its last process
// ends (workers forked from it share the lock); a name another live run holds is left to that run,
// and this one logs to the name with its process id added ("Kestrum-1234.log"). Raises no numbered
// message.
#include <string>

namespace host {

// Claims `name` for the library's log, or the name with this process's id added when another
// live run holds it; makes the claimed name the library's log (LibraryLogFile) and returns it. A
// name this process, or the process it was forked from, has already claimed is kept as claimed.
// A file that cannot be opened or locked (a folder that may not be written in, a file system
// without locks) is left to the library, which says so when it starts, as before.
std::string ClaimLibraryLog(const std::string& name);

}  // namespace host
