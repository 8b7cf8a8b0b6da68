#pragma once
// The working folder of a benchmark program: a new temporary folder, so that the logs the
// libraries write into their working folder ("Kestrum.log", "pelmo.log", the renderer's log)
// never land in the build folder the benchmark is started from. The folder gets links to the
// repository's Data folder and to the entries of the folders a benchmark reads its run-time files
// from, logs left there excepted (a link would lead the new log back into that folder); it is
// removed, links and logs with it, when the object goes. A report file asked for with
// "--benchmark_out=<file>" (or the BENCHMARK_OUT variable) is written where it was asked for: a
// relative path is made absolute against the folder the program was started in before the
// folder changes, so the report outlives the temporary folder. However the program ends (a
// signal, an exit without unwinding), a watcher process forked with the folder removes it once the
// program is gone.
#include <errno.h>
#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

#include <deque>
#include <filesystem>
#include <stdexcept>
#include <string>
#include <vector>

namespace benchsupport {

// Makes the file of every "--benchmark_out=<file>" among the arguments, and of the BENCHMARK_OUT
// variable, absolute against the working folder. argv's rewritten entries point into texts that
// live as long as the program.
inline void AnchorBenchmarkOutput(int argc, char** argv) {
  namespace fs = std::filesystem;
  static const std::string kFlag = "--benchmark_out=";
  static std::deque<std::string> rewritten;
  for (int i = 1; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg.compare(0, kFlag.size(), kFlag) != 0 || arg.size() == kFlag.size()) continue;
    rewritten.push_back(kFlag + fs::absolute(arg.substr(kFlag.size())).string());
    argv[i] = rewritten.back().data();
  }
  const char* variable = getenv("BENCHMARK_OUT");
  if (variable && *variable) setenv("BENCHMARK_OUT", fs::absolute(variable).c_str(), 1);
}

class TemporaryRunFolder {
 public:
  // Makes <temporary folder>/<stem>-XXXXXX with "Data" linked to the repository's Data and a link
  // to every entry but the "*.log" files of each folder of linkEntriesOf, and makes it the working
  // folder; first anchors the report file of the program's arguments (AnchorBenchmarkOutput).
  // Comes before benchmark::Initialize, which reads the arguments.
  TemporaryRunFolder(const std::string& stem, int argc, char** argv,
                     const std::vector<std::string>& linkEntriesOf = {}) {
    namespace fs = std::filesystem;
    AnchorBenchmarkOutput(argc, argv);
    std::string pattern = (fs::temp_directory_path() / (stem + "-XXXXXX")).string();
    if (!mkdtemp(pattern.data())) throw std::runtime_error("cannot make a folder in " + pattern);
    m_path = pattern;
    m_previous = fs::current_path();
    fs::create_directory_symlink(fs::path(VANTOR_SOURCE_DIR) / "Data", m_path / "Data");
    for (const std::string& folder : linkEntriesOf)
      for (const fs::directory_entry& entry : fs::directory_iterator(folder))
        if (entry.path().extension() != ".log" &&
            !fs::exists(fs::symlink_status(m_path / entry.path().filename())))
          fs::create_symlink(entry.path(), m_path / entry.path().filename());
    fs::current_path(m_path);
    watchUntilTheProgramEnds();
  }
  ~TemporaryRunFolder() {
    std::error_code ignored;
    std::filesystem::current_path(m_previous, ignored);
    std::filesystem::remove_all(m_path, ignored);  // the links, not what they lead to
  }
  // A copy would remove the folder and go back to the previous one twice.
  TemporaryRunFolder(const TemporaryRunFolder&) = delete;
  TemporaryRunFolder& operator=(const TemporaryRunFolder&) = delete;

  const std::filesystem::path& Path() const { return m_path; }

 private:
  // Forks a watcher that holds the read end of a pipe whose write end only this program holds
  // (closed on exec): when the program ends, however it ends, the watcher reads the end of the
  // pipe and removes the folder. Without a pipe or a fork the folder is removed as before, by the
  // destructor alone.
  void watchUntilTheProgramEnds() {
    int ends[2];
    if (pipe2(ends, O_CLOEXEC) != 0) return;
    const pid_t watcher = fork();
    if (watcher == 0) {
      close(ends[1]);
      // Out of the program's process group, so that a Ctrl-C at the terminal ends the program
      // and not the watcher.
      setpgid(0, 0);
      char byte;
      for (;;) {
        const ssize_t got = read(ends[0], &byte, 1);
        if (got == 0 || (got < 0 && errno != EINTR)) break;
      }
      std::error_code ignored;
      std::filesystem::remove_all(m_path, ignored);
      _exit(0);
    }
    close(ends[0]);
    if (watcher < 0) close(ends[1]);
  }

  std::filesystem::path m_path;
  std::filesystem::path m_previous;
};

}  // namespace benchsupport
