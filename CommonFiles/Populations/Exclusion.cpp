#include "Exclusion.h"

#include <algorithm>

namespace populations {

std::vector<PartExclusion> ExclusionByCapability(const std::vector<UserResult>& users) {
  ExclusionTally tally;
  for (const UserResult& user : users) tally.Add(user);
  return tally.Exclusion();
}

ExclusionTally::ExclusionTally() = default;

void ExclusionTally::Count::add(const std::string& grouped, const std::vector<Cause>& causes) {
  bool capability = false;
  for (Cause cause : causes)
    if (IsCapability(cause)) {
      ++excluded[static_cast<int>(cause)];
      capability = true;
    }
  if (capability) {
    ++any;
  } else if (causes.empty()) {
    ++unattributed;
    reasons.insert(grouped);
  } else if (causes.front() == Cause::RunEnded) {
    ++runEnded;
  } else {
    ++notRecorded;
  }
}

const std::vector<Cause>& ExclusionTally::causesOf(const std::string& grouped) {
  for (const auto& found : m_found)
    if (found.first == grouped) return found.second;
  m_found.emplace_back(grouped, CausesOf(grouped));
  return m_found.back().second;
}

void ExclusionTally::Add(const UserResult& user) {
  // A user's parts mostly fail for one reason or two: their causes are found once. The text of
  // a task never started is kept from one user to the next.
  m_found.erase(std::remove_if(m_found.begin(), m_found.end(),
                               [](const std::pair<std::string, std::vector<Cause>>& found) {
                                 return found.first != kNotStarted;
                               }),
                m_found.end());
  m_parts.Add(user, m_results);
  // A part first shown now: the users before it never started it.
  while (m_counts.size() < m_results.size()) m_counts.push_back(m_absent);
  for (std::size_t p = 0; p < m_results.size(); ++p) {
    if (m_results[p].succeeded) continue;
    // A task never started: what stopped the user before it.
    const std::string& reason = m_results[p].reason == kNotStarted && !user.reason.empty()
                                    ? user.reason
                                    : m_results[p].reason;
    const std::string grouped = GroupReason(reason);
    m_counts[p].add(grouped, causesOf(grouped));
  }
  const std::string absent = GroupReason(user.reason.empty() ? kNotStarted : user.reason);
  m_absent.add(absent, causesOf(absent));
  ++m_users;
}

std::vector<PartExclusion> ExclusionTally::Exclusion() const {
  std::vector<PartExclusion> parts;
  for (std::size_t p = 0; p < m_parts.Parts().size(); ++p) {
    const Count none;
    const Count& count = p < m_counts.size() ? m_counts[p] : none;
    PartExclusion exclusion;
    exclusion.task = m_parts.Parts()[p].task;
    exclusion.name = m_parts.Parts()[p].name;
    for (long number : count.excluded)
      exclusion.byCapability.push_back(WilsonShare(number, m_users));
    exclusion.any = WilsonShare(count.any, m_users);
    exclusion.runEnded = count.runEnded;
    exclusion.notRecorded = count.notRecorded;
    exclusion.unattributed = count.unattributed;
    exclusion.unattributedReasons.assign(count.reasons.begin(), count.reasons.end());
    parts.push_back(std::move(exclusion));
  }
  return parts;
}

}  // namespace populations
