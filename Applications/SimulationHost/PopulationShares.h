#pragma once
// The share of a batch's users who succeeded, per task and for the scenario as a whole, with its
// 95 % confidence interval by Wilson's score method, and the failures grouped by their reason:
// what the terminal's last lines, the results table's summary rows and the results page's share
// chart all show. Raises no numbered message.
#include <string>
#include <vector>

#include "Simulation/SimulationCascade.h"

namespace host {

// z of a two-sided 95 % interval: the 97.5th percentile of the standard normal distribution.
constexpr double kWilsonZ = 1.959963984540054;

// `successes` of `users` with Wilson's score interval [low, high] (clamped to 0..1). With no
// users the share is 0 and the interval 0 to 1: nothing is known.
struct Share {
  long successes = 0;
  long users = 0;
  double share = 0.0;
  double low = 0.0;
  double high = 1.0;
};
Share WilsonShare(long successes, long users, double z = kWilsonZ);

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

// The reason of a failure that gave none.
extern const char* const kNoReason;

// The scenario as a whole first, then each task in the order the users' outcomes first show it.
// Every user of the batch counts in every part: a user whose outcome lacks a task (a run that
// ended before the task started, a human that could not be built) counts as not started there.
std::vector<PartShares> PopulationShares(const std::vector<SimulationCascade::UserOutcome>& users);

// A share as a percentage with one decimal ("61.2 %").
std::string Percent(double share);

// The terminal's last lines of a batch or a merge: per part the users who succeeded with the
// interval, then per part with failures its groups, largest first. `scenario` names the whole.
std::string SharesText(const std::string& scenario, const std::vector<PartShares>& parts);

}  // namespace host
