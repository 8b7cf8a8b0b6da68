#include "Exclusion.h"

#include <algorithm>
#include <set>

namespace populations {

std::vector<PartExclusion> ExclusionByCapability(const std::vector<UserResult>& users) {
  std::vector<PartExclusion> parts;
  const long count = static_cast<long>(users.size());
  for (const Part& part : ScenarioParts(users)) {
    std::vector<long> excluded(kCapabilities, 0);
    long any = 0;
    PartExclusion exclusion;
    exclusion.task = part.task;
    exclusion.name = part.name;
    std::set<std::string> unattributed;
    std::string reason;
    for (const UserResult& user : users) {
      if (SucceededIn(user, part, reason)) continue;
      // A task never started: what stopped the user before it.
      if (reason == kNotStarted && !user.reason.empty()) reason = user.reason;
      const std::vector<Cause> causes = CausesOf(GroupReason(reason));
      bool capability = false;
      for (Cause cause : causes)
        if (IsCapability(cause)) {
          ++excluded[static_cast<int>(cause)];
          capability = true;
        }
      if (capability) {
        ++any;
      } else if (causes.empty()) {
        ++exclusion.unattributed;
        unattributed.insert(GroupReason(reason));
      } else if (causes.front() == Cause::RunEnded) {
        ++exclusion.runEnded;
      } else {
        ++exclusion.notRecorded;
      }
    }
    for (long number : excluded) exclusion.byCapability.push_back(WilsonShare(number, count));
    exclusion.any = WilsonShare(any, count);
    exclusion.unattributedReasons.assign(unattributed.begin(), unattributed.end());
    parts.push_back(std::move(exclusion));
  }
  return parts;
}

}  // namespace populations
