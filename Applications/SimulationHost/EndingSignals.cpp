#include "EndingSignals.h"

#include <unistd.h>

#include <cstring>

#include "WholeFile.h"

namespace host {

const int kEndingSignals[] = {SIGINT, SIGTERM, SIGHUP, SIGQUIT, SIGPIPE};
const int kNumEndingSignals = sizeof kEndingSignals / sizeof kEndingSignals[0];

namespace {

void removeOutputAndEnd(int signal) {
  RemovePendingFile();
  EndBySignal(signal);
}

}  // namespace

sigset_t EndingSignalSet() {
  sigset_t set;
  sigemptyset(&set);
  for (int i = 0; i < kNumEndingSignals; ++i) sigaddset(&set, kEndingSignals[i]);
  return set;
}

void CleanUpOutputOnSignals() {
  struct sigaction action;
  std::memset(&action, 0, sizeof action);
  action.sa_mask = EndingSignalSet();
  for (int i = 0; i < kNumEndingSignals; ++i) {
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
