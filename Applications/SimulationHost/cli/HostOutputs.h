#pragma once
// cli/: the host's command line and its terminal.
//   HostOutputs      where outputs go and which files they would replace (this file)
//   NumberArguments  numbers on the command line
//   SafeTerminal     names written on the terminal as text
//   LibraryConsole   what the library writes on the console, as the host shows it
//   LibraryLog       the library's log file of this run, not another's
//   HostErrors       the handler of the library's fatal numbered errors
//
// Where the hosts write their outputs, and which files an output would replace. An output that
// the command line names no path for goes to the folder the host was started in (the output
// folder); when the host runs where it was started, that folder is empty and names stand as they
// are, relative to the working folder. Raises no numbered message.
#include <functional>
#include <ostream>
#include <string>
#include <vector>

namespace host {

// The simulation library's log, which it truncates in the working folder when it starts (a batch
// shard's has a name of its own, BatchRun.h).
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
// The refusal of the first output that would replace one of the user models, one of the other
// files read or an output before it ("The design report x.usi would overwrite the user model
// x.usi: name another file."); empty when none would. A batch's user models are given by their
// paths, as its options hold them, so that the many of a large batch are not copied.
std::string OverwriteRefusal(const std::vector<RunFile>& outputs, const std::vector<RunFile>& reads,
                             const std::vector<std::string>& userModels = {});
// The refusal of the first output that cannot be written, found before anything runs: a folder,
// or a file whose folder does not exist, is no folder or may not be written in ("The partial out
// cannot be written: it is a folder."); empty when each can be. A symbolic link is judged by the
// file it leads to; a device (an existing file that is not a regular one) by whether it may be
// written.
std::string UnwritableRefusal(const std::vector<RunFile>& outputs);
// A report written once the users have run: its name for the messages ("simulation report"), its
// path, and the writer, false with the reason when the report cannot be written.
struct LateOutput {
  std::string what;
  std::string path;
  std::function<bool(std::string& reason)> write;
};
// Writes each output that would replace none of the files read (those the users' runs read
// included; the outputs were checked against one another before the run); a refused output alone is
// left unwritten and the others are written. Names each written output on `terminal` ("Simulation
// report: x.xml"), then each refusal and each failure on `errors`. Returns 2 when an output was
// refused, else 1 when one could not be written, else 0.
int WriteLateOutputs(const std::vector<LateOutput>& outputs, const std::vector<RunFile>& reads,
                     std::ostream& terminal, std::ostream& errors,
                     const std::vector<std::string>& userModels = {});
// Every file the simulation library has read so far: the files that the files of the command line
// name (a scenario's task model, a scene's graphics file), the default human's files, the fonts.
std::vector<RunFile> LibraryReads();

}  // namespace host
