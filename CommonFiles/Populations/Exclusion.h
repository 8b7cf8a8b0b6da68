#pragma once
// Who is excluded, and by what: per task and for the scenario as a whole, the share of all the
// batch's users excluded by each capability (ReasonKinds.h), and by any capability (a person
// counted once however many capabilities stopped them), each with its Wilson interval. A user who
// never started a task is excluded from it by what stopped the user before it (the user's own
// reason). Users whose run ended without a result of their own, or whose failure recorded no
// reason, are counted apart; so are reasons that no kind finds, with their texts, so that nothing
// is hidden under a capability it does not name. Raises no numbered message.
#include <string>
#include <vector>

#include "PartShares.h"
#include "ReasonKinds.h"
#include "Shares.h"
#include "UserResults.h"

namespace populations {

struct PartExclusion {
  std::string task;  // empty for the scenario as a whole
  std::string name;
  // Per capability (Cause's first kCapabilities values, in that order): the users it excluded.
  std::vector<Share> byCapability;
  Share any;  // users excluded by at least one capability
  long runEnded = 0;
  long notRecorded = 0;
  // Users whose reason no kind finds, and those reasons (grouped as PartShares groups them).
  long unattributed = 0;
  std::vector<std::string> unattributedReasons;
};

// The scenario as a whole first, then each task (ScenarioParts).
std::vector<PartExclusion> ExclusionByCapability(const std::vector<UserResult>& users);

}  // namespace populations
