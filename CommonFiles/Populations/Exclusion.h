#pragma once
// Who is excluded, and by what: per task and for the scenario as a whole, the share of all the
// batch's users excluded by each capability (ReasonKinds.h), and by any capability (a person
// counted once however many capabilities stopped them), each with its Wilson interval. A user who
// never started a task is excluded from it by what stopped the user before it (the user's own
// reason). Users whose run ended without a result of their own, or whose failure recorded no
// reason, are counted apart; so are reasons that no kind finds, with their texts, so that nothing
// is hidden under a capability it does not name. Raises no numbered message.
#include <set>
#include <string>
#include <vector>

#include "CopyPolicy.h"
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

// The scenario as a whole first, then each task (ScenarioParts). Folds the users through an
// ExclusionTally.
std::vector<PartExclusion> ExclusionByCapability(const std::vector<UserResult>& users);

// The exclusion of a batch folded user by user, in the batch's order: per part the users each
// capability excluded and those counted apart, nothing per user. A part first shown by a later
// user counts the users before it as they would count had they never started it (what the
// tally keeps of every user for that case). Exclusion() gives what ExclusionByCapability gives
// for the same users.
class ExclusionTally {
 public:
  ExclusionTally();
  VANTOR_DEFAULT_COPY_AND_MOVE(ExclusionTally);
  ~ExclusionTally() = default;

  void Add(const UserResult& user);
  std::vector<PartExclusion> Exclusion() const;

 private:
  struct Count {
    std::vector<long> excluded = std::vector<long>(kCapabilities, 0);
    long any = 0, runEnded = 0, notRecorded = 0, unattributed = 0;
    std::set<std::string> reasons;  // those no kind finds, grouped
    // Counts a user who failed for the reason (grouped), naming those causes.
    void add(const std::string& grouped, const std::vector<Cause>& causes);
  };
  // The causes of the reason (grouped), from the last ones found where they hold it.
  const std::vector<Cause>& causesOf(const std::string& grouped);

  PartsSeen m_parts;
  std::vector<Count> m_counts;
  // Every user so far as a part the user never started counts it.
  Count m_absent;
  long m_users = 0;
  std::vector<PartResult> m_results;  // the last user's, reused
  // The causes found for the last user's reasons.
  std::vector<std::pair<std::string, std::vector<Cause>>> m_found;
};

}  // namespace populations
