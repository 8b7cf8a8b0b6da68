#pragma once
// The kinds of reason a user can fail for, each with the capability it names: the one table that
// attributes a failure to what stopped the person. A reason is the text the terminal gives: the
// task engine's own feedback (a reach that missed its target, a door not pulled, no path), the
// messages a scenario's rules display, the time limit, and what ended a user's run. A reason may
// hold several kinds ("The top shelf is beyond the reach of the user's raised arm; Cannot reach
// target!"). Raises no numbered message.
#include <string>
#include <vector>

namespace populations {

// What stopped a person: one of the capabilities, or no capability at all (the user's run ended
// without a result of its own, or the failure recorded no reason).
enum class Cause {
  Reach,  // reach and range of motion
  Strength,
  Walking,
  Mobility,  // the user's mobility aid: the wheelchair, the cane or the walker
  Vision,
  Hearing,
  Dexterity,
  Cognition,
  Time,
  RunEnded,     // a fatal error, a signal, a wall-time limit, a human that could not be built
  NotRecorded,  // the task failed without saying why
};
constexpr int kCapabilities = 9;  // the causes before RunEnded
bool IsCapability(Cause cause);
// "reach and range of motion", "strength", "walking", "mobility", ..., "run ended", "no reason
// recorded".
const char* CauseName(Cause cause);

// One kind of reason: its name, the pattern (an ECMAScript regular expression, case-insensitive)
// that finds it in a reason's text, and its cause.
struct ReasonKind {
  const char* kind;
  const char* pattern;
  Cause cause;
};
const std::vector<ReasonKind>& ReasonKinds();

// The causes a reason names, each once, in the order of Cause; empty for a reason no kind finds.
// A reason's clauses (joined by "; ") that name a mobility aid (the wheelchair, the cane, the
// walker) name mobility alone: "The wheelchair cannot get to the shelf" is the chair's failure,
// not one of walking, and "The right hand holds the cane" none of reach; the reason's other
// clauses name what they name.
std::vector<Cause> CausesOf(const std::string& reason);

}  // namespace populations
