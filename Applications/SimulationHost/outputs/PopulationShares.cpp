#include "outputs/PopulationShares.h"

#include <algorithm>
#include <functional>

#include "Exclusion.h"
#include "Groups.h"
#include "PeopleSummary.h"

namespace host {

namespace {

std::string failuresText(
    const std::vector<PartShares>& parts,
    const std::function<std::string(const std::string&, const std::string&)>& title) {
  const bool anyFailure = std::any_of(
      parts.begin(), parts.end(), [](const PartShares& part) { return !part.failures.empty(); });
  if (!anyFailure) return "Failures by reason: none\n";
  std::string text = "Failures by reason, largest group first:\n";
  for (const PartShares& part : parts) {
    if (part.failures.empty()) continue;
    text += "  " + title(part.task, part.name) + ":\n";
    for (const FailureGroup& group : part.failures)
      text += "    " + std::to_string(group.count) + " (" + Percent(group.share) +
              "): " + group.reason + "\n";
  }
  return text;
}

// One line per part and grouping: each group's share who succeeded.
std::string groupsText(
    const std::vector<populations::PartGroups>& parts,
    const std::function<std::string(const std::string&, const std::string&)>& title) {
  if (parts.empty() || parts.front().groups.empty()) return std::string();
  std::string text = "Users who succeeded by group:\n";
  for (const populations::PartGroups& part : parts) {
    std::string line, grouping;
    for (const populations::GroupShare& group : part.groups) {
      if (group.grouping != grouping) {
        if (!line.empty()) text += line + "\n";
        grouping = group.grouping;
        line = "  " + title(part.task, part.name) + " by " + grouping + ": ";
      } else {
        line += "; ";
      }
      line += group.label + " " + populations::ShareText(group.succeeded);
    }
    text += line + "\n";
  }
  return text;
}

// One line per part: the users excluded by any capability, then by each that excluded any.
std::string exclusionText(
    const std::vector<populations::PartExclusion>& parts,
    const std::function<std::string(const std::string&, const std::string&)>& title) {
  const bool anyExcluded =
      std::any_of(parts.begin(), parts.end(), [](const populations::PartExclusion& part) {
        return part.any.successes + part.runEnded + part.notRecorded + part.unattributed > 0;
      });
  if (!anyExcluded) return "Users excluded, by capability: none\n";
  std::string text = "Users excluded, by capability (a user once in \"any\"):\n";
  for (const populations::PartExclusion& part : parts) {
    std::string line =
        "  " + title(part.task, part.name) + ": any " + populations::ShareText(part.any);
    for (int c = 0; c < populations::kCapabilities; ++c)
      if (part.byCapability[c].successes > 0)
        line += "; " + std::string(populations::CauseName(static_cast<populations::Cause>(c))) +
                " " + populations::ShareText(part.byCapability[c]);
    if (part.runEnded > 0) line += "; run ended " + std::to_string(part.runEnded);
    if (part.notRecorded > 0) line += "; no reason recorded " + std::to_string(part.notRecorded);
    if (part.unattributed > 0)
      line += "; reason naming no capability " + std::to_string(part.unattributed);
    text += line + "\n";
  }
  return text;
}

}  // namespace

std::string SharesText(const std::string& scenario, const BatchAnalysis& analysis) {
  const auto title = [&scenario](const std::string& task, const std::string& name) {
    return task.empty() ? scenario : "task " + task + " (" + name + ")";
  };
  std::string text = "Users who succeeded, with the 95 % confidence interval (Wilson):\n";
  for (const PartShares& part : analysis.shares)
    text +=
        "  " + title(part.task, part.name) + ": " + populations::ShareText(part.succeeded) + "\n";
  text += failuresText(analysis.shares, title);
  const std::string origins = populations::PopulationsText(analysis.people);
  if (!origins.empty()) text += "Population: " + origins + "\n";
  text += groupsText(analysis.groups, title);
  return text + exclusionText(analysis.exclusion, title);
}

}  // namespace host
