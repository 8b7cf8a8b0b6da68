#pragma once
// The share of a batch's users who succeeded, per task and for the scenario as a whole, with its
// Wilson interval, and the failures grouped by their reason. Raises no numbered message.
#include <map>
#include <string>
#include <unordered_map>
#include <vector>

#include "CopyPolicy.h"
#include "Shares.h"
#include "UserResults.h"

namespace populations {

// The users who failed for one reason (the text the terminal gives; "not started" for a task the
// user never started; its measured values taken out, GroupReason), with their share of all the
// batch's users.
struct FailureGroup {
  std::string reason;
  long count = 0;
  double share = 0.0;
};

// The scenario as a whole (an empty `task`) or one of its tasks.
struct PartShares {
  std::string task;  // the task's id; empty for the scenario as a whole
  std::string name;  // the task's name; empty for the scenario as a whole
  Share succeeded;
  // Largest group first; groups of one size by their reason's text (byte order).
  std::vector<FailureGroup> failures;
};

// The reason as its group shows it: every number with a decimal point (a measured value, such as
// the distance a reach missed its target by) replaced by "...", so that users who failed for one
// reason by different margins form one group. Whole numbers (rule and error numbers) stay.
std::string GroupReason(const std::string& reason);

// The reason of a failure that gave none, and of a task the user never started.
extern const char* const kNoReason;
extern const char* const kNotStarted;

// The parts of the users' scenario: the whole first (an empty id), then each task in the order the
// users' results first show it, with its name.
struct Part {
  std::string task;
  std::string name;
};
std::vector<Part> ScenarioParts(const std::vector<UserResult>& users);

// The user's result in the part: whether the user succeeded there and why not (kNotStarted for a
// task the user's result lacks, kNoReason for a failure without a reason). A task listed twice
// counts as its first result.
bool SucceededIn(const UserResult& user, const Part& part, std::string& reason);

// The scenario as a whole first, then each task (ScenarioParts). Every user of the batch counts in
// every part: a user whose result lacks a task (a run that ended before the task started, a human
// that could not be built) counts as not started there. Folds the users through a SharesTally.
std::vector<PartShares> PopulationShares(const std::vector<UserResult>& users);

// A user's result in one part, as SucceededIn gives it.
struct PartResult {
  bool succeeded = false;
  std::string reason;
};

// The parts of a batch's scenario found user by user, as ScenarioParts finds them over all the
// users at once: the whole first, then each task in the order the users first show it. Keeps the
// parts alone, none of the users.
class PartsSeen {
 public:
  PartsSeen();
  VANTOR_DEFAULT_COPY_AND_MOVE(PartsSeen);
  ~PartsSeen() = default;

  // Adds the user's tasks not seen before as parts, at the end, and gives the user's result in
  // every part seen so far, in the parts' order (SucceededIn).
  void Add(const UserResult& user, std::vector<PartResult>& results);
  const std::vector<Part>& Parts() const { return m_parts; }

 private:
  std::vector<Part> m_parts;
  std::unordered_map<std::string, std::size_t> m_index;
};

// The shares of a batch folded user by user, in the batch's order: per part the users who
// succeeded and each failure group's count, nothing per user. A part first shown by a later user
// counts the users before it as not started there. Shares() gives what PopulationShares gives for
// the same users.
class SharesTally {
 public:
  SharesTally() = default;
  VANTOR_DEFAULT_COPY_AND_MOVE(SharesTally);
  ~SharesTally() = default;

  void Add(const UserResult& user);
  std::vector<PartShares> Shares() const;

 private:
  struct PartCount {
    long successes = 0;
    std::map<std::string, long> reasons;  // the failure groups (GroupReason)
  };
  PartsSeen m_parts;
  std::vector<PartCount> m_counts;
  long m_users = 0;
  std::vector<PartResult> m_results;  // the last user's, reused
};

}  // namespace populations
