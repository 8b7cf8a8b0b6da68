#pragma once
// The signals by which a user ends the host: Ctrl-C (SIGINT), a termination (SIGTERM, as a
// scheduler sends it at its time limit), a closed terminal (SIGHUP), Ctrl-\ (SIGQUIT) and a
// reader of its output that went away (SIGPIPE, "vantor-sim ... | head -1"). Each of them would
// end the process at once by its default action, leaving behind the temporary file of an output
// being written (WholeFile.h) and a batch's temporary folder; the hosts that write outputs handle
// them instead (BatchWorkers.h while the users run, CleanUpOutputOnSignals otherwise).
//
// A signal the host was started with ignored (SIGHUP under nohup; SIGINT and SIGQUIT for a
// command a shell started with "&") stays ignored: the host handles it nowhere, and the processes
// it starts keep it ignored, so that the batch runs on as whoever started it asked.
//
// Process-wide, like the signals' actions; calls come from the host's one thread. Raises no
// numbered message.
#include <signal.h>

namespace host {

// The signals above, and how many there are.
extern const int kEndingSignals[];
extern const int kNumEndingSignals;
// The signals above as a set.
sigset_t EndingSignalSet();
// Whether the signal was ignored when the process started (read before main runs).
bool IgnoredAtStart(int signal);
// The signals above that the host handles: all but those ignored when it started.
sigset_t HandledEndingSignalSet();
// The action a process the host starts takes for the signal: ignored when the host was started
// with it ignored, else the default action.
void SetStartingAction(int signal);
// From now on SIGINT, SIGTERM, SIGHUP and SIGQUIT (those not ignored at start) remove the
// temporary file of the output being written, if any, then end the host by the same signal;
// SIGPIPE is ignored: a reader that went away takes the terminal's lines with it, not the outputs,
// which are still written whole.
void CleanUpOutputOnSignals();
// Ends the process by the signal with its default action (unblocked), as if it had not been
// handled: the parent sees the signal. Async-signal-safe.
[[noreturn]] void EndBySignal(int signal);

}  // namespace host
