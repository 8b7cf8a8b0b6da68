#pragma once
// Writes an output whole or not at all: the text goes into a temporary file in the output's own
// folder (".<name>.XXXXXX"), which is renamed into place once it is complete, so that an
// interrupted host leaves the file as it was before, never half written. The text is flushed to
// the disk before the rename and the folder after it, so that the file is whole after a crash of
// the machine too. A symbolic link stays a link: the file it leads to (through any links) is the
// one replaced, in its own folder. A file replaced keeps its permissions. A path that names an
// existing file that is not a regular file (a device such as /dev/null or /dev/full) is written
// directly, as there is nothing to rename over. Raises no numbered message.
//
// The temporary file being written is process-wide, so that a signal handler can remove it
// (RemovePendingFile) before the process ends; calls come from the host's one thread.
#include <functional>
#include <string>

namespace host {

// Calls `write` with the path to write to; false, with the reason (from errno as the failed call
// left it), when the temporary file cannot be made, `write` fails (it then sets the reason), the
// text cannot be flushed to the disk, the rename fails or the links of the path go round. The
// temporary file is removed on every failure.
bool WriteWhole(const std::string& path,
                const std::function<bool(const std::string& file, std::string& reason)>& write,
                std::string& reason);
// WriteWhole for a text: false, with the reason from errno, when it cannot be written.
bool WriteWholeFile(const std::string& path, const std::string& text, std::string& reason);
// Removes the temporary file being written, if any; async-signal-safe.
void RemovePendingFile();

}  // namespace host
