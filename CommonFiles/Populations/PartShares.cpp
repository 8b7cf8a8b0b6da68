#include "PartShares.h"

#include <algorithm>
#include <cctype>
#include <map>
#include <unordered_set>

namespace populations {

const char* const kNoReason = "no reason given";
const char* const kNotStarted = "not started";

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

std::vector<Part> ScenarioParts(const std::vector<UserResult>& users) {
  std::vector<Part> parts(1);
  std::unordered_set<std::string> seen;
  for (const UserResult& user : users)
    for (const TaskResult& task : user.tasks)
      if (seen.insert(task.id).second) parts.push_back({task.id, task.name});
  return parts;
}

bool SucceededIn(const UserResult& user, const Part& part, std::string& reason) {
  if (part.task.empty()) {
    reason = user.succeeded ? std::string() : user.reason.empty() ? kNoReason : user.reason;
    return user.succeeded;
  }
  for (const TaskResult& task : user.tasks)
    if (task.id == part.task) {
      reason = task.succeeded ? std::string() : task.reason.empty() ? kNoReason : task.reason;
      return task.succeeded;
    }
  reason = kNotStarted;
  return false;
}

std::vector<PartShares> PopulationShares(const std::vector<UserResult>& users) {
  SharesTally tally;
  for (const UserResult& user : users) tally.Add(user);
  return tally.Shares();
}

PartsSeen::PartsSeen() : m_parts(1) {}

void PartsSeen::Add(const UserResult& user, std::vector<PartResult>& results) {
  for (const TaskResult& task : user.tasks)
    if (m_index.emplace(task.id, m_parts.size()).second) m_parts.push_back({task.id, task.name});
  results.assign(m_parts.size(), PartResult{false, kNotStarted});
  results[0].succeeded = user.succeeded;
  results[0].reason = user.succeeded        ? std::string()
                      : user.reason.empty() ? kNoReason
                                            : user.reason;
  // A task listed twice counts as its first result: the tasks are taken last first.
  for (auto task = user.tasks.rbegin(); task != user.tasks.rend(); ++task) {
    PartResult& result = results[m_index.at(task->id)];
    result.succeeded = task->succeeded;
    result.reason = task->succeeded        ? std::string()
                    : task->reason.empty() ? kNoReason
                                           : task->reason;
  }
}

void SharesTally::Add(const UserResult& user) {
  m_parts.Add(user, m_results);
  // A part first shown now: the users before it never started it.
  while (m_counts.size() < m_results.size()) {
    m_counts.emplace_back();
    if (m_users > 0) m_counts.back().reasons[GroupReason(kNotStarted)] = m_users;
  }
  for (std::size_t p = 0; p < m_results.size(); ++p) {
    if (m_results[p].succeeded)
      ++m_counts[p].successes;
    else
      ++m_counts[p].reasons[GroupReason(m_results[p].reason)];
  }
  ++m_users;
}

std::vector<PartShares> SharesTally::Shares() const {
  std::vector<PartShares> shares;
  const long count = m_users;
  // Without users the whole is the only part.
  for (std::size_t p = 0; p < m_parts.Parts().size(); ++p) {
    const Part& part = m_parts.Parts()[p];
    const PartCount none;
    const PartCount& counted = p < m_counts.size() ? m_counts[p] : none;
    PartShares share;
    share.task = part.task;
    share.name = part.name;
    share.succeeded = WilsonShare(counted.successes, count);
    for (const auto& group : counted.reasons)
      share.failures.push_back(
          {group.first, group.second,
           count > 0 ? static_cast<double>(group.second) / static_cast<double>(count) : 0.0});
    // The map gives the reasons in byte order; a stable sort by size keeps it within a size.
    std::stable_sort(
        share.failures.begin(), share.failures.end(),
        [](const FailureGroup& a, const FailureGroup& b) { return a.count > b.count; });
    shares.push_back(std::move(share));
  }
  return shares;
}

}  // namespace populations
