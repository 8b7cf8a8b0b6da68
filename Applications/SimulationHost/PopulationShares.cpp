#include "PopulationShares.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <iomanip>
#include <locale>
#include <map>
#include <sstream>
#include <unordered_map>

#include "ResultsTable.h"

namespace host {

const char* const kNoReason = "no reason given";

namespace {

const char* const kNotStarted = "not started";

// Counts the failures of one part by their reason.
struct Tally {
  PartShares part;
  long successes = 0;
  std::map<std::string, long> reasons;
  void fail(const std::string& reason) {
    ++reasons[reason.empty() ? kNoReason : GroupReason(reason)];
  }
};

void finish(Tally& tally, long users) {
  tally.part.succeeded = WilsonShare(tally.successes, users);
  for (const auto& reason : tally.reasons)
    tally.part.failures.push_back(
        {reason.first, reason.second,
         users > 0 ? static_cast<double>(reason.second) / static_cast<double>(users) : 0.0});
  // The map gives the reasons in byte order; a stable sort by size keeps it within a size.
  std::stable_sort(tally.part.failures.begin(), tally.part.failures.end(),
                   [](const FailureGroup& a, const FailureGroup& b) { return a.count > b.count; });
}

}  // namespace

std::string GroupReason(const std::string& reason) {
  const auto digit = [&reason](std::size_t at) {
    return at < reason.size() && reason[at] >= '0' && reason[at] <= '9';
  };
  std::string grouped;
  grouped.reserve(reason.size());
  std::size_t at = 0;
  while (at < reason.size()) {
    // A number starts at a digit that does not continue a word ("UserModel7" keeps its 7).
    const bool starts =
        digit(at) && (at == 0 || !std::isalnum(static_cast<unsigned char>(reason[at - 1])));
    if (!starts) {
      grouped += reason[at++];
      continue;
    }
    std::size_t end = at;
    while (digit(end)) ++end;
    if (end < reason.size() && reason[end] == '.' && digit(end + 1)) {
      for (++end; digit(end);) ++end;
      // A minus sign just before the number belongs to it.
      if (!grouped.empty() && grouped.back() == '-') grouped.pop_back();
      grouped += "...";
    } else {
      grouped.append(reason, at, end - at);
    }
    at = end;
  }
  return grouped;
}

Share WilsonShare(long successes, long users, double z) {
  Share result;
  result.successes = successes;
  result.users = users;
  if (users <= 0) return result;
  const double n = static_cast<double>(users);
  const double p = static_cast<double>(successes) / n;
  const double z2 = z * z;
  const double denominator = 1.0 + z2 / n;
  const double centre = (p + z2 / (2.0 * n)) / denominator;
  const double half = z * std::sqrt(p * (1.0 - p) / n + z2 / (4.0 * n * n)) / denominator;
  result.share = p;
  // At 0 and at every user the interval's end is the share itself, not a rounding away from it.
  result.low = successes <= 0 ? 0.0 : std::max(0.0, centre - half);
  result.high = successes >= users ? 1.0 : std::min(1.0, centre + half);
  return result;
}

std::vector<PartShares> PopulationShares(const std::vector<SimulationCascade::UserOutcome>& users) {
  std::vector<Tally> tallies(1);
  std::unordered_map<std::string, std::size_t> taskIndex;
  for (const SimulationCascade::UserOutcome& user : users)
    for (const SimulationCascade::TaskOutcome& task : user.tasks)
      if (taskIndex.emplace(task.id, tallies.size()).second) {
        tallies.emplace_back();
        tallies.back().part.task = task.id;
        tallies.back().part.name = task.name;
      }
  std::vector<bool> seen(tallies.size());
  for (const SimulationCascade::UserOutcome& user : users) {
    if (user.state == SimulationCascade::Succeeded)
      ++tallies[0].successes;
    else
      tallies[0].fail(UserFailure(user));
    std::fill(seen.begin(), seen.end(), false);
    for (const SimulationCascade::TaskOutcome& task : user.tasks) {
      const std::size_t index = taskIndex[task.id];
      // A task listed twice for one user counts once, as its first outcome.
      if (seen[index]) continue;
      seen[index] = true;
      if (task.state == SimulationCascade::Succeeded)
        ++tallies[index].successes;
      else
        tallies[index].fail(TaskFailure(user, task));
    }
    for (std::size_t index = 1; index < tallies.size(); ++index)
      if (!seen[index]) tallies[index].fail(kNotStarted);
  }
  std::vector<PartShares> parts;
  parts.reserve(tallies.size());
  for (Tally& tally : tallies) {
    finish(tally, static_cast<long>(users.size()));
    parts.push_back(std::move(tally.part));
  }
  return parts;
}

std::string Percent(double share) {
  std::ostringstream text;
  text.imbue(std::locale::classic());
  text << std::fixed << std::setprecision(1) << share * 100.0 << " %";
  return text.str();
}

std::string SharesText(const std::string& scenario, const std::vector<PartShares>& parts) {
  const auto title = [&scenario](const PartShares& part) {
    return part.task.empty() ? scenario : "task " + part.task + " (" + part.name + ")";
  };
  std::string text = "Users who succeeded, with the 95 % confidence interval (Wilson):\n";
  for (const PartShares& part : parts) {
    const Share& share = part.succeeded;
    text += "  " + title(part) + ": " + std::to_string(share.successes) + " of " +
            std::to_string(share.users) + ", " + Percent(share.share) + " (" + Percent(share.low) +
            " to " + Percent(share.high) + ")\n";
  }
  const bool anyFailure = std::any_of(
      parts.begin(), parts.end(), [](const PartShares& part) { return !part.failures.empty(); });
  if (!anyFailure) return text + "Failures by reason: none\n";
  text += "Failures by reason, largest group first:\n";
  for (const PartShares& part : parts) {
    if (part.failures.empty()) continue;
    text += "  " + title(part) + ":\n";
    for (const FailureGroup& group : part.failures)
      text += "    " + std::to_string(group.count) + " (" + Percent(group.share) +
              "): " + group.reason + "\n";
  }
  return text;
}

}  // namespace host
