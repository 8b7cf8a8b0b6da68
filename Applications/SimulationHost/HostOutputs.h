#pragma once
// Where the hosts write their outputs, and which files an output would replace. An output that
// the command line names no path for goes to the folder the host was started in (the output
// folder); when the host runs where it was started, that folder is empty and names stand as they
// are, relative to the working folder. Raises no numbered message.
#include <string>
#include <vector>

namespace host {

// The simulation library's log, which it truncates in the working folder when it starts.
extern const char* const kLibraryLog;

// A file a run reads or writes, with what it is for the messages ("the scene file"; an output's
// without the article: "design report"). An empty `what` is a file that the library read.
struct RunFile {
  std::string what;
  std::string path;
};

// The path of the output named `name` in the output folder (the name itself for an empty folder).
std::string OutputPath(const std::string& folder, const std::string& name);
// Whether writing the output would replace the file: both paths name one file (the same device and
// inode when both exist, else the same path once every symbolic link on it is followed, a
// dangling one included). An output that exists and is not a regular file (a device such as
// /dev/null) replaces nothing.
bool Overwrites(const std::string& output, const std::string& file);
// The refusal of the first output that would replace one of the files read or an output before it
// ("The design report x.usi would overwrite the user model x.usi: name another file."); empty
// when none would.
std::string OverwriteRefusal(const std::vector<RunFile>& outputs,
                             const std::vector<RunFile>& reads);
// Every file the simulation library has read so far: the files that the files of the command line
// name (a scenario's task model, a scene's graphics file), the default human's files, the fonts.
std::vector<RunFile> LibraryReads();

}  // namespace host
