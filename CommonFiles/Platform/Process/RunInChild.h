#pragma once
// A call run in a child process, so that a crash or a hang inside code we do not own (a
// third-party reader fed an outside file) ends the child, never the caller. The child is a fork
// of the caller: it runs the call on a copy of the caller's memory, then ends at once, without
// exit handlers or flushing; nothing it changes reaches the caller. A caller that needs the
// call's result runs it again itself once the child has come through: the child only proves
// that the call survives. A lock another of the caller's threads held at the fork stays held in
// the child, so a call that takes one may wait there until the time runs out.
// Linux: fork, waitpid, signals.
#include <functional>

namespace platform {

enum class ChildOutcome {
  Finished,    // the call returned
  Crashed,     // a fatal signal (bad memory access, abort, ...) ended the child
  TimedOut,    // the call ran past the time given; the child was killed
  NotStarted,  // no child could be made
};

// Runs the call in a forked child and waits up to the milliseconds for the child to end.
ChildOutcome RunInChild(const std::function<void()>& call, int milliseconds);

}  // namespace platform
