#pragma once
// The signals by which a user ends the host: Ctrl-C (SIGINT), a termination (SIGTERM, as a
// scheduler sends it at its time limit), a closed terminal (SIGHUP), Ctrl-\ (SIGQUIT) and a
// reader of its output that went away (SIGPIPE, "vantor-sim ... | head -1"). Each of them would
// end the process at once by its default action, leaving behind the temporary file of an output
// being written (WholeFile.h) and a batch's temporary folder; the hosts that write outputs handle
// them instead (BatchWorkers.h while the users run, CleanUpOutputOnSignals otherwise).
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
// From now on SIGINT, SIGTERM, SIGHUP and SIGQUIT remove the temporary file of the output being
// written, if any, then end the host by the same signal; SIGPIPE is ignored: a reader that went
// away takes the terminal's lines with it, not the outputs, which are still written whole.
void CleanUpOutputOnSignals();
// Ends the process by the signal with its default action (unblocked), as if it had not been
// handled: the parent sees the signal. Async-signal-safe.
[[noreturn]] void EndBySignal(int signal);

}  // namespace host
