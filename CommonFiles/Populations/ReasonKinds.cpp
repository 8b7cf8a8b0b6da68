#include "ReasonKinds.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <regex>

namespace populations {

namespace {

const char* const kCauseNames[] = {"reach and range of motion",
                                   "strength",
                                   "walking",
                                   "mobility",
                                   "vision",
                                   "hearing",
                                   "dexterity",
                                   "cognition",
                                   "time",
                                   "run ended",
                                   "no reason recorded"};

// The place in ReasonKinds() of the kind that finds a mobility aid.
std::size_t mobilityKind() {
  static const std::size_t place = [] {
    const std::vector<ReasonKind>& kinds = ReasonKinds();
    std::size_t k = 0;
    while (k < kinds.size() && kinds[k].cause != Cause::Mobility) ++k;
    return k;
  }();
  return place;
}

}  // namespace

bool IsCapability(Cause cause) { return static_cast<int>(cause) < kCapabilities; }

const char* CauseName(Cause cause) { return kCauseNames[static_cast<int>(cause)]; }

const std::vector<ReasonKind>& ReasonKinds() {
  static const std::vector<ReasonKind> kinds = {
      // The task engine's feedback.
      {"the hand missed its target", "cannot reach target", Cause::Reach},
      {"a pose outside the joints' ranges", "joints have angles that are out of limits",
       Cause::Reach},
      {"an object not pulled", "cannot pull object", Cause::Strength},
      {"an object not pushed", "cannot push object", Cause::Strength},
      {"no path to the target", "cannot find path to target", Cause::Walking},
      // The messages and rule names of scenarios.
      {"out of reach", "beyond the reach|out of (the user's )?reach|cannot ?reach", Cause::Reach},
      {"too heavy or too stiff", "too heavy|too stiff|not strong enough|cannot ?lift",
       Cause::Strength},
      {"cannot walk there", "cannot ?walk|cannot get to", Cause::Walking},
      // A failure that names the user's mobility aid (its clause names nothing else: CausesOf).
      {"the wheelchair, the cane or the walker", "\\b(wheelchairs?|canes?|walkers?)\\b",
       Cause::Mobility},
      {"cannot see or read", "cannot ?see|cannot ?read|does not see", Cause::Vision},
      {"cannot hear", "cannot ?hear|does not hear|did not hear", Cause::Hearing},
      {"cannot grasp or handle", "cannot ?(grasp|grip|hold|press|turn|pinch|handle)",
       Cause::Dexterity},
      {"cannot understand or remember",
       "cannot ?(understand|remember|follow)|does not understand|forgot", Cause::Cognition},
      {"a rule's time-out", "within [0-9.]+ ?s\\b|did not [^;]* in time", Cause::Time},
      {"a rule that gave up waiting, without a message",
       "^rule \"[^\"]*(lost|timed ?out|too ?slow)[^\"]*\" failed the task$", Cause::Time},
      // The cascade's time limit.
      {"the time limit", "stopped at the time limit", Cause::Time},
      // What ended a user's run (the host's words), and a human that could not be built.
      {"the run ended", "^ended by |human of the user model cannot be built", Cause::RunEnded},
      // A failure that says nothing more.
      {"no reason", "^no reason (recorded|given)$|^rule \"[^\"]*\" failed the task$",
       Cause::NotRecorded},
  };
  return kinds;
}

std::vector<Cause> CausesOf(const std::string& reason) {
  // Reasons repeat across users: each distinct text is matched once.
  static std::mutex lock;
  static std::map<std::string, std::vector<Cause>> known;
  static const std::vector<std::regex> patterns = [] {
    std::vector<std::regex> compiled;
    for (const ReasonKind& kind : ReasonKinds())
      compiled.emplace_back(kind.pattern, std::regex::ECMAScript | std::regex::icase);
    return compiled;
  }();
  const std::lock_guard<std::mutex> held(lock);
  const auto found = known.find(reason);
  if (found != known.end()) return found->second;
  // The clauses that name a mobility aid are the aid's alone; the other kinds read the rest.
  const std::regex& aid = patterns[mobilityKind()];
  std::string rest;
  bool namesAid = false;
  for (std::size_t from = 0; from <= reason.size();) {
    const std::size_t end = std::min(reason.find("; ", from), reason.size());
    const std::string clause = reason.substr(from, end - from);
    if (std::regex_search(clause, aid))
      namesAid = true;
    else
      rest += (rest.empty() ? "" : "; ") + clause;
    from = end + 2;
  }
  if (!namesAid) rest = reason;
  std::vector<Cause> causes;
  for (std::size_t k = 0; k < patterns.size(); ++k) {
    // What ended a run, or a failure that says nothing, is read in the whole reason.
    const Cause cause = ReasonKinds()[k].cause;
    const std::string& text = IsCapability(cause) ? rest : reason;
    if (k == mobilityKind() ? namesAid : std::regex_search(text, patterns[k]))
      causes.push_back(cause);
  }
  std::sort(causes.begin(), causes.end());
  causes.erase(std::unique(causes.begin(), causes.end()), causes.end());
  // A run that ended has no capability to blame, whatever the tasks before it said.
  if (std::find(causes.begin(), causes.end(), Cause::RunEnded) != causes.end())
    causes = {Cause::RunEnded};
  // A rule named after a capability ("rule \"CannotSee\" failed the task") names it.
  if (causes.size() > 1 && causes.back() == Cause::NotRecorded) causes.pop_back();
  return known.emplace(reason, causes).first->second;
}

}  // namespace populations
