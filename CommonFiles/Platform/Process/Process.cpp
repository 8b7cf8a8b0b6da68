#include "Process.h"

#include <dirent.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <cctype>
#include <cerrno>
#include <chrono>
#include <csignal>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <thread>

extern char** environ;

namespace platform {
namespace {

std::string baseName(const std::string& path) {
  const std::string::size_type slash = path.rfind('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The arguments a process was started with; empty when they cannot be read.
std::vector<std::string> commandLine(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/cmdline", std::ios::binary);
  std::vector<std::string> arguments;
  for (std::string argument; std::getline(in, argument, '\0');) arguments.push_back(argument);
  return arguments;
}

// The name the kernel gave the process: the file it exec'd, cut to 15 characters.
std::string commandName(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/comm");
  std::string name;
  std::getline(in, name);
  return name;
}

bool startsWith(const std::string& text, const std::string& prefix) {
  return text.compare(0, prefix.size(), prefix) == 0;
}

void addOnce(std::vector<std::string>& names, const std::string& name) {
  for (const std::string& known : names)
    if (known == name) return;
  names.push_back(name);
}

// True when the word ends one shell command, so that the next word starts another.
bool endsCommand(const std::string& word) {
  static const char* const separators[] = {"&&", "||", "|", "then", "do", "else", "{", "(", "!"};
  for (const char* separator : separators)
    if (word == separator) return true;
  return !word.empty() && word.back() == ';';
}

// The program file name a word of a script names: quotes removed, the part after its last '/';
// "" when that depends on a variable or a command's output, or names a shell or an interpreter
// (which runs some other program: taking it for the program would take every script it runs).
std::string programWord(std::string word) {
  static const char* const interpreters[] = {"sh",   "bash",   "dash",    "ksh",  "zsh",  "env",
                                             "perl", "python", "python3", "ruby", "node", "java"};
  std::string unquoted;
  for (char c : word)
    if (c != '"' && c != '\'') unquoted += c;
  const std::string name = baseName(unquoted);
  if (name.find_first_of("$`") != std::string::npos) return "";
  for (const char* interpreter : interpreters)
    if (name == interpreter) return "";
  return name;
}

// The word naming the program of an exec command, read after "exec": options and redirections
// skipped ("-a NAME" names the program's first argument, "> FILE" a file); "" when none follows.
std::string execTarget(std::istream& words) {
  for (std::string word; words >> word;) {
    const bool redirection = word.find_first_of("<>") != std::string::npos;
    if (word == "-a" || (redirection && (word.back() == '<' || word.back() == '>'))) {
      words >> word;
      continue;
    }
    if (redirection || word[0] == '-') continue;
    return endsCommand(word) ? "" : word;
  }
  return "";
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

bool Process::EndsWithin(int milliseconds) {
  const auto end = std::chrono::steady_clock::now() + std::chrono::milliseconds(milliseconds);
  while (IsRunning()) {
    if (std::chrono::steady_clock::now() >= end) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(5));
  }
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

std::string Process::GetProgramFileName(pid_t pid) {
  const std::string executable = GetExecutableFileName(pid);
  // A script is exec'd by its interpreter, which gets the script's path as its first argument
  // (after the one option a "#!" line may give); the process is named after the script.
  const std::string name = commandName(pid);
  if (name.empty() || startsWith(executable, name)) return executable;
  const std::vector<std::string> arguments = commandLine(pid);
  for (std::size_t i = 1; i < arguments.size() && i <= 2; ++i) {
    const std::string script = baseName(arguments[i]);
    if (startsWith(script, name)) return script;
  }
  return executable;
}

pid_t Process::FindProcessId(const std::string& executableFileName) {
  return FindProcessId(std::vector<std::string>{executableFileName});
}

pid_t Process::FindProcessId(const std::vector<std::string>& fileNames) {
  const auto named = [&](const std::string& name) {
    for (const std::string& fileName : fileNames)
      if (!fileName.empty() && fileName == name) return true;
    return false;
  };
  for (pid_t pid : ListProcessIds())
    if (named(GetExecutableFileName(pid)) || named(GetProgramFileName(pid))) return pid;
  return 0;
}

std::vector<std::string> Process::ExecTargetsOfScript(const std::string& scriptText) {
  std::vector<std::string> targets;
  std::istringstream lines(scriptText);
  for (std::string line; std::getline(lines, line);) {
    std::istringstream words(line);
    bool commandStart = true;
    for (std::string word; words >> word;) {
      if (word[0] == '#') break;
      if (commandStart && word == "exec") {
        const std::string name = programWord(execTarget(words));
        if (!name.empty()) addOnce(targets, name);
        break;
      }
      commandStart = endsCommand(word);
    }
  }
  return targets;
}

std::vector<std::string> Process::ProgramNames(const std::string& programPath) {
  std::vector<std::string> names;
  if (!baseName(programPath).empty()) names.push_back(baseName(programPath));
  std::ifstream file(programPath, std::ios::binary);
  char start[2] = {0, 0};
  if (!file.read(start, 2) || start[0] != '#' || start[1] != '!') return names;
  // Wrappers are a few lines; a large file is read no further than its first 64 KiB.
  std::string text(64 * 1024, '\0');
  file.read(&text[0], static_cast<std::streamsize>(text.size()));
  text.resize(static_cast<std::size_t>(file.gcount()));
  for (const std::string& target : ExecTargetsOfScript(text)) addOnce(names, target);
  return names;
}

bool Process::TerminateProcessById(pid_t pid) { return pid > 0 && kill(pid, SIGKILL) == 0; }

}  // namespace platform
