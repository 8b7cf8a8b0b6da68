#include "Process.h"

#include <dirent.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cctype>
#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <fstream>

extern char** environ;

namespace platform {
namespace {

std::string baseName(const std::string& path) {
  const std::string::size_type slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

bool isNumber(const char* text) {
  if (!*text) return false;
  for (; *text; ++text)
    if (!std::isdigit(static_cast<unsigned char>(*text))) return false;
  return true;
}

}  // namespace

Process::~Process() {
  // A child that has already ended is reaped so that it leaves no zombie behind.
  if (m_running) IsRunning();
}

bool Process::Start(const std::string& program, const std::vector<std::string>& arguments) {
  if (m_running && IsRunning()) return false;
  std::vector<std::string> texts;
  texts.push_back(program);
  texts.insert(texts.end(), arguments.begin(), arguments.end());
  std::vector<char*> argv;
  for (std::string& text : texts) argv.push_back(&text[0]);
  argv.push_back(nullptr);
  pid_t pid = 0;
  if (posix_spawnp(&pid, program.c_str(), nullptr, nullptr, argv.data(), environ) != 0)
    return false;
  m_pid = pid;
  m_running = true;
  m_exitStatus = -1;
  return true;
}

void Process::reap(int status) {
  m_running = false;
  if (WIFEXITED(status))
    m_exitStatus = WEXITSTATUS(status);
  else if (WIFSIGNALED(status))
    m_exitStatus = 128 + WTERMSIG(status);
}

bool Process::IsRunning() {
  if (!m_running) return false;
  int status = 0;
  const pid_t done = waitpid(m_pid, &status, WNOHANG);
  if (done == m_pid)
    reap(status);
  else if (done < 0)
    m_running = false;
  return m_running;
}

bool Process::Terminate() {
  if (!IsRunning()) return false;
  if (kill(m_pid, SIGKILL) != 0) return false;
  WaitForExit();
  return true;
}

int Process::WaitForExit() {
  if (!m_running) return m_exitStatus;
  int status = 0;
  pid_t done = -1;
  do {
    done = waitpid(m_pid, &status, 0);
  } while (done < 0 && errno == EINTR);
  if (done == m_pid)
    reap(status);
  else
    m_running = false;
  return m_exitStatus;
}

std::vector<pid_t> Process::ListProcessIds() {
  std::vector<pid_t> ids;
  DIR* proc = opendir("/proc");
  if (!proc) return ids;
  while (dirent* entry = readdir(proc))
    if (isNumber(entry->d_name)) ids.push_back(static_cast<pid_t>(std::atol(entry->d_name)));
  closedir(proc);
  return ids;
}

std::string Process::GetExecutableFileName(pid_t pid) {
  const std::string folder = "/proc/" + std::to_string(pid);
  char target[4096];
  const ssize_t length = readlink((folder + "/exe").c_str(), target, sizeof(target) - 1);
  if (length > 0) {
    std::string path(target, static_cast<std::size_t>(length));
    const std::string deleted = " (deleted)";
    if (path.size() > deleted.size() &&
        path.compare(path.size() - deleted.size(), deleted.size(), deleted) == 0)
      path.resize(path.size() - deleted.size());
    return baseName(path);
  }
  // Processes of other users hide their executable; their first argument still names it.
  std::ifstream cmdline(folder + "/cmdline", std::ios::binary);
  std::string first;
  std::getline(cmdline, first, '\0');
  return baseName(first);
}

pid_t Process::FindProcessId(const std::string& executableFileName) {
  if (executableFileName.empty()) return 0;
  for (pid_t pid : ListProcessIds())
    if (GetExecutableFileName(pid) == executableFileName) return pid;
  return 0;
}

bool Process::TerminateProcessById(pid_t pid) { return pid > 0 && kill(pid, SIGKILL) == 0; }

}  // namespace platform
