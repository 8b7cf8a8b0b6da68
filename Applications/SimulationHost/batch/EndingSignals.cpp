#include "batch/EndingSignals.h"

#include <unistd.h>

#include <cstring>

#include "results/WholeFile.h"

namespace host {

const int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE};
const int kNumEndingSignals = sizeof kEndingSignals / sizeof kEndingSignals[0];

namespace {

void removeOutputAndEnd(int signal) {
  RemovePendingFile();
  EndBySignal(signal);
}

// The ending signals whose action is to ignore them, read while the process starts, before main
// and anything it calls may change an action.
sigset_t ignoredNow() {
  sigset_t ignored;
  sigemptyset(&ignored);
  for (int i = 0; i < kNumEndingSignals; ++i) {
    struct sigaction action;
    if (sigaction(kEndingSignals[i], nullptr, &action) == 0 && action.sa_handler == SIG_IGN)
      sigaddset(&ignored, kEndingSignals[i]);
  }
  return ignored;
}

const sigset_t g_ignoredAtStart = ignoredNow();

}  // namespace

sigset_t EndingSignalSet() {
  sigset_t set;
  sigemptyset(&set);
  for (int i = 0; i < kNumEndingSignals; ++i) sigaddset(&set, kEndingSignals[i]);
  return set;
}

bool IgnoredAtStart(int signal) { return sigismember(&g_ignoredAtStart, signal) == 1; }

sigset_t HandledEndingSignalSet() {
  sigset_t set = EndingSignalSet();
  for (int i = 0; i < kNumEndingSignals; ++i)
    if (IgnoredAtStart(kEndingSignals[i])) sigdelset(&set, kEndingSignals[i]);
  return set;
}

void SetStartingAction(int signal) {
  struct sigaction action;
  std::memset(&action, 0, sizeof action);
  action.sa_handler = IgnoredAtStart(signal) ? SIG_IGN : SIG_DFL;
  sigaction(signal, &action, nullptr);
}

void CleanUpOutputOnSignals() {
  struct sigaction action;
  std::memset(&action, 0, sizeof action);
  action.sa_mask = EndingSignalSet();
  for (int i = 0; i < kNumEndingSignals; ++i) {
    if (IgnoredAtStart(kEndingSignals[i])) continue;
    action.sa_handler = kEndingSignals[i] == SIGPIPE ? SIG_IGN : removeOutputAndEnd;
    sigaction(kEndingSignals[i], &action, nullptr);
  }
}

void EndBySignal(int signal) {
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

}  // namespace host
