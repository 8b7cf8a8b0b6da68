#include "BatchWorkers.h"

#include <fcntl.h>
#include <sched.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <iostream>
#include <memory>
#include <sstream>

#include "WholeFile.h"

namespace {

const int kSignals[] = {SIGINT, SIGTERM, SIGHUP};
const std::size_t kPathSize = 4096;

// A running worker as the signal handler sees it: its process and its three files.
struct Slot {
  volatile pid_t pid = 0;
  char files[3][kPathSize] = {{0}, {0}, {0}};
};

// The handler's view of the workers; set before the handler is installed, and each slot's
// process and files written with the signals blocked.
Slot* g_slots = nullptr;
std::size_t g_numSlots = 0;
char g_folder[kPathSize];
struct sigaction g_previous[3];

void endEverything(int signal) {
  for (std::size_t s = 0; s < g_numSlots; ++s) {
    const pid_t pid = g_slots[s].pid;
    if (pid <= 0) continue;
    kill(pid, SIGKILL);
    int status = 0;
    while (waitpid(pid, &status, 0) < 0 && errno == EINTR) {
    }
    for (const char* file : g_slots[s].files)
      if (file[0]) unlink(file);
  }
  if (g_folder[0]) rmdir(g_folder);
  host::RemovePendingFile();
  struct sigaction action;
  std::memset(&action, 0, sizeof action);
  action.sa_handler = SIG_DFL;
  sigaction(signal, &action, nullptr);
  sigset_t set;
  sigemptyset(&set);
  sigaddset(&set, signal);
  sigprocmask(SIG_UNBLOCK, &set, nullptr);
  raise(signal);
  _exit(128 + signal);
}

sigset_t endingSignals() {
  sigset_t set;
  sigemptyset(&set);
  for (int signal : kSignals) sigaddset(&set, signal);
  return set;
}

void copyPath(char* to, const std::string& from) {
  const std::size_t length = std::min(from.size(), kPathSize - 1);
  std::memcpy(to, from.data(), length);
  to[length] = '\0';
}

std::string readAll(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

const char* const kKinds[] = {"out", "err", "result"};

}  // namespace

BatchWorkers::BatchWorkers(std::size_t users, unsigned jobs)
    // A slot for each worker is made before the first starts: never more than the users.
    : m_users(users),
      m_jobs(static_cast<unsigned>(std::max<std::size_t>(1, std::min<std::size_t>(jobs, users)))) {
  const char* base = std::getenv("TMPDIR");
  std::string pattern = std::string(base && *base ? base : "/tmp") + "/vantor-sim-batch-XXXXXX";
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  if (pattern.size() + 32 >= kPathSize || !mkdtemp(name.data())) {
    m_error = std::string("the temporary folder ") + pattern +
              " cannot be made: " + std::strerror(errno ? errno : ENAMETOOLONG);
    return;
  }
  m_folder = name.data();
  g_slots = new Slot[m_jobs];
  g_numSlots = m_jobs;
  copyPath(g_folder, m_folder);
  struct sigaction action;
  std::memset(&action, 0, sizeof action);
  action.sa_handler = endEverything;
  action.sa_mask = endingSignals();
  for (std::size_t i = 0; i < 3; ++i) sigaction(kSignals[i], &action, &g_previous[i]);
}

BatchWorkers::~BatchWorkers() {
  if (m_folder.empty()) return;
  for (std::size_t i = 0; i < 3; ++i) sigaction(kSignals[i], &g_previous[i], nullptr);
  rmdir(m_folder.c_str());
  g_folder[0] = '\0';
  g_numSlots = 0;
  delete[] g_slots;
  g_slots = nullptr;
}

bool BatchWorkers::Ready(std::string& reason) const {
  reason = m_error;
  return m_error.empty();
}

unsigned BatchWorkers::DefaultJobs(std::size_t users) {
  cpu_set_t set;
  CPU_ZERO(&set);
  long cores = sched_getaffinity(0, sizeof set, &set) == 0 ? CPU_COUNT(&set) : 1;
  if (cores < 1) cores = 1;
  if (static_cast<std::size_t>(cores) > users) cores = static_cast<long>(users);
  return cores < 1 ? 1u : static_cast<unsigned>(cores);
}

std::string BatchWorkers::SignalText(int signal) {
  const char* text = strsignal(signal);
  return "the signal " + std::to_string(signal) + " (" + (text ? text : "unknown") + ")";
}

std::string BatchWorkers::file(std::size_t user, const char* kind) const {
  return m_folder + "/user-" + std::to_string(user + 1) + "." + kind;
}

void BatchWorkers::start(std::size_t slot, std::size_t user,
                         const std::function<int(std::size_t, const std::string&)>& work) {
  // What the host has written so far must not be written again by the worker.
  std::cout.flush();
  std::cerr.flush();
  std::fflush(nullptr);
  const sigset_t ending = endingSignals();
  sigset_t previous;
  sigprocmask(SIG_BLOCK, &ending, &previous);
  for (int k = 0; k < 3; ++k) copyPath(g_slots[slot].files[k], file(user, kKinds[k]));
  const pid_t host = getpid();
  const pid_t pid = fork();
  if (pid == 0) {
    for (int each : kSignals) ::signal(each, SIG_DFL);
    prctl(PR_SET_PDEATHSIG, SIGKILL);
    sigprocmask(SIG_SETMASK, &previous, nullptr);
    if (getppid() != host) _exit(127);
    const int out = open(file(user, "out").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    const int err = open(file(user, "err").c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    if (out < 0 || err < 0 || dup2(out, 1) < 0 || dup2(err, 2) < 0) _exit(127);
    close(out);
    close(err);
    const int status = work(user, file(user, "result"));
    // The worker ends without the host's exit handlers and destructors, which are the host's.
    std::cout.flush();
    std::cerr.flush();
    std::fflush(nullptr);
    _exit(status);
  }
  g_slots[slot].pid = pid;
  sigprocmask(SIG_SETMASK, &previous, nullptr);
}

BatchWorkers::Ending BatchWorkers::collect(std::size_t user, int status) {
  Ending ending;
  ending.user = user;
  ending.status = status;
  ending.out = readAll(file(user, "out"));
  ending.err = readAll(file(user, "err"));
  ending.result = readAll(file(user, "result"));
  for (const char* kind : kKinds) unlink(file(user, kind).c_str());
  return ending;
}

void BatchWorkers::Run(const std::function<int(std::size_t, const std::string&)>& work,
                       const std::function<void(const Ending&)>& ended) {
  std::vector<std::unique_ptr<Ending>> endings(m_users);
  std::vector<std::size_t> userOfSlot(m_jobs, 0);
  std::size_t next = 0;   // the next user to start
  std::size_t shown = 0;  // the next user to hand to `ended`
  std::size_t running = 0;
  while (shown < m_users) {
    for (std::size_t slot = 0; slot < m_jobs && next < m_users; ++slot) {
      if (g_slots[slot].pid != 0) continue;
      userOfSlot[slot] = next;
      start(slot, next, work);
      if (g_slots[slot].pid < 0) {
        g_slots[slot].pid = 0;
        endings[next] = std::make_unique<Ending>(collect(next, 127 << 8));
      } else {
        ++running;
      }
      ++next;
    }
    if (running > 0) {
      int status = 0;
      const pid_t pid = waitpid(-1, &status, 0);
      if (pid < 0 && errno == EINTR) continue;
      // No worker left to wait for (none should be): each counts as started and ended at once.
      for (std::size_t slot = 0; slot < m_jobs && pid < 0; ++slot) {
        if (g_slots[slot].pid <= 0) continue;
        endings[userOfSlot[slot]] = std::make_unique<Ending>(collect(userOfSlot[slot], 127 << 8));
        g_slots[slot].pid = 0;
        --running;
      }
      for (std::size_t slot = 0; slot < m_jobs && pid > 0; ++slot) {
        if (g_slots[slot].pid != pid) continue;
        const sigset_t ending = endingSignals();
        sigset_t previous;
        sigprocmask(SIG_BLOCK, &ending, &previous);
        endings[userOfSlot[slot]] = std::make_unique<Ending>(collect(userOfSlot[slot], status));
        g_slots[slot].pid = 0;
        for (char* path : g_slots[slot].files) path[0] = '\0';
        sigprocmask(SIG_SETMASK, &previous, nullptr);
        --running;
      }
    }
    while (shown < m_users && endings[shown]) {
      ended(*endings[shown]);
      endings[shown].reset();
      ++shown;
    }
  }
}
