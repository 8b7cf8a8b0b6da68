// brivant-entry-check: reads one file of the editor's state-set library as the editor reads it,
// in a process of its own, so that a file the scene-graph library's reader crashes on or hangs on
// ends this program, never the editor (AddStateSetDlg::ReadEntry starts it). Its status says what
// the read gave; it writes nothing of its own.
#include <signal.h>
#include <unistd.h>

#include <iostream>
#include <string>

#include <osgDB/Registry>

#include "CommandLineHelp.h"
#include "SceneGraphEditing/LibraryEntryRead.h"

namespace {

const char* const kUsage =
    "usage: brivant-entry-check file [folder ...]\n"
    "Reads a file of the editor's state-set library as the editor does, the folders given being\n"
    "where the files it names are looked for (the editor's data folders). Status 0: the file\n"
    "holds an object; 1: it does not (it cannot be read); 2: a wrong command line; 3: the reader\n"
    "crashed. The editor runs it before it reads a library file itself. -h or --help prints "
    "this.\n";

const int kNothing = 1;
const int kWrongCommandLine = 2;
const int kCrashed = 3;

// Ends the program quietly: no core file, no report of a memory checker watching the signal.
void endCrashed(int) { _exit(kCrashed); }

}  // namespace

int main(int argc, char** argv) {
  if (platform::AnswerHelp(argc, argv, kUsage)) return 0;
  if (argc < 2) {
    std::cerr << kUsage;
    return kWrongCommandLine;
  }
  struct sigaction action = {};
  action.sa_handler = endCrashed;
  sigemptyset(&action.sa_mask);
  for (int signal : {SIGSEGV, SIGBUS, SIGFPE, SIGILL, SIGABRT, SIGTRAP, SIGSYS})
    sigaction(signal, &action, nullptr);
  osgDB::FilePathList folders;
  for (int i = 2; i < argc; ++i) folders.push_back(argv[i]);
  osgDB::Registry::instance()->setDataFilePathList(folders);
  const bool read = ReadLibraryEntry(argv[1]).valid();
  // At once, without exit handlers: what the reader left behind is of no further use.
  std::cout.flush();
  _exit(read ? 0 : kNothing);
}
