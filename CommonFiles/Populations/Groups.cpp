#include "Groups.h"

#include <algorithm>
#include <cmath>
#include <iomanip>
#include <locale>
#include <numeric>
#include <sstream>

namespace populations {

const int kAgeBandStarts[5] = {0, 25, 45, 65, 75};

namespace {

const char* const kNotGiven = "not given";

std::string metres(double value) {
  std::ostringstream text;
  text.imbue(std::locale::classic());
  text << std::fixed << std::setprecision(3) << value;
  return text.str();
}

std::string ageBand(int band) {
  if (band == 0) return "under " + std::to_string(kAgeBandStarts[1]);
  if (band == 4) return std::to_string(kAgeBandStarts[4]) + " and over";
  return std::to_string(kAgeBandStarts[band]) + " to " +
         std::to_string(kAgeBandStarts[band + 1] - 1);
}

// Keeps only the groups that hold users, renumbering each user's group.
void dropEmpty(Grouping& grouping) {
  std::vector<long> sizes(grouping.labels.size(), 0);
  for (std::size_t group : grouping.groupOf) ++sizes[group];
  std::vector<std::size_t> renumbered(sizes.size());
  std::vector<std::string> labels;
  for (std::size_t g = 0; g < sizes.size(); ++g) {
    renumbered[g] = labels.size();
    if (sizes[g] > 0) labels.push_back(grouping.labels[g]);
  }
  for (std::size_t& group : grouping.groupOf) group = renumbered[group];
  grouping.labels.swap(labels);
}

std::size_t sexGroup(const PersonRecord& person) {
  return person.sex == "female" ? 0 : person.sex == "male" ? 1 : 2;
}

Grouping bySex(const std::vector<UserResult>& users) {
  Grouping grouping{"sex", {"female", "male", kNotGiven}, {}};
  for (const UserResult& user : users) grouping.groupOf.push_back(sexGroup(user.person));
  return grouping;
}

// The person's age band, 5 when the age is not given.
std::size_t ageGroup(const PersonRecord& person) {
  std::size_t band = 5;
  if (person.HasAge())
    for (band = 4; band > 0 && person.age < kAgeBandStarts[band];) --band;
  return band;
}

std::string ageLabel(std::size_t band) {
  return band < 5 ? ageBand(static_cast<int>(band)) : std::string(kNotGiven);
}

Grouping byAge(const std::vector<UserResult>& users) {
  Grouping grouping{"age band", {}, {}};
  for (std::size_t band = 0; band <= 5; ++band) grouping.labels.push_back(ageLabel(band));
  for (const UserResult& user : users) grouping.groupOf.push_back(ageGroup(user.person));
  return grouping;
}

Grouping byStature(const std::vector<UserResult>& users) {
  static const char* const ordinals[] = {"1st", "2nd", "3rd", "4th", "5th"};
  Grouping grouping{"stature fifth", {}, std::vector<std::size_t>(users.size(), 5)};
  std::vector<std::size_t> ranked;
  for (std::size_t u = 0; u < users.size(); ++u)
    if (users[u].person.HasStature()) ranked.push_back(u);
  std::stable_sort(ranked.begin(), ranked.end(), [&users](std::size_t a, std::size_t b) {
    return users[a].person.stature < users[b].person.stature;
  });
  const std::size_t n = ranked.size();
  for (std::size_t fifth = 0; fifth < 5; ++fifth) {
    const std::size_t from = fifth * n / 5, to = (fifth + 1) * n / 5;
    std::string label = std::string(ordinals[fifth]) + " fifth";
    if (to > from)
      label += ", " + metres(users[ranked[from]].person.stature) + " to " +
               metres(users[ranked[to - 1]].person.stature) + " m";
    grouping.labels.push_back(label);
    for (std::size_t r = from; r < to; ++r) grouping.groupOf[ranked[r]] = fifth;
  }
  grouping.labels.push_back(kNotGiven);
  return grouping;
}

Grouping byMobilityAid(const std::vector<UserResult>& users) {
  Grouping grouping{
      "mobility aid", {"none", "cane", "walker", "manual wheelchair", "powered wheelchair"}, {}};
  for (const UserResult& user : users) {
    const std::string aid = user.person.MobilityAidText();
    const auto found = std::find(grouping.labels.begin(), grouping.labels.end(), aid);
    grouping.groupOf.push_back(static_cast<std::size_t>(found - grouping.labels.begin()));
    if (found == grouping.labels.end()) grouping.labels.push_back(aid);
  }
  return grouping;
}

}  // namespace

std::vector<Grouping> UserGroupings(const std::vector<UserResult>& users) {
  const auto any = [&users](bool (PersonRecord::*has)() const) {
    return std::any_of(users.begin(), users.end(),
                       [has](const UserResult& user) { return (user.person.*has)(); });
  };
  std::vector<Grouping> groupings;
  if (any(&PersonRecord::HasSex)) groupings.push_back(bySex(users));
  if (any(&PersonRecord::HasAge)) groupings.push_back(byAge(users));
  if (any(&PersonRecord::HasStature)) groupings.push_back(byStature(users));
  if (any(&PersonRecord::NamesMobilityAid)) groupings.push_back(byMobilityAid(users));
  for (Grouping& grouping : groupings) dropEmpty(grouping);
  return groupings;
}

std::vector<std::pair<std::string, std::string>> PersonGroups(const PersonRecord& person) {
  static const char* const sexes[] = {"female", "male", kNotGiven};
  return {{"sex", sexes[sexGroup(person)]},
          {"age band", ageLabel(ageGroup(person))},
          {"mobility aid", person.MobilityAidText()}};
}

std::vector<PartGroups> GroupShares(const std::vector<UserResult>& users) {
  GroupsTally tally;
  for (const UserResult& user : users) tally.Add(user);
  return tally.Groups();
}

GroupsTally::GroupsTally()
    : m_sex(3, 0),
      m_age(6, 0),
      m_aid(5, 0),
      m_aidLabels{"none", "cane", "walker", "manual wheelchair", "powered wheelchair"} {}

void GroupsTally::Add(const UserResult& user) {
  const PersonRecord& person = user.person;
  const std::size_t sex = person.sex == "female" ? 0 : person.sex == "male" ? 1 : 2;
  std::size_t band = 5;
  if (person.HasAge())
    for (band = 4; band > 0 && person.age < kAgeBandStarts[band];) --band;
  const std::string aidText = person.MobilityAidText();
  const std::size_t aid = static_cast<std::size_t>(
      std::find(m_aidLabels.begin(), m_aidLabels.end(), aidText) - m_aidLabels.begin());
  if (aid == m_aidLabels.size()) {
    m_aidLabels.push_back(aidText);
    m_aid.push_back(0);
  }
  m_anySex = m_anySex || person.HasSex();
  m_anyAge = m_anyAge || person.HasAge();
  m_anyAid = m_anyAid || person.NamesMobilityAid();
  ++m_sex[sex];
  ++m_age[band];
  ++m_aid[aid];
  m_parts.Add(user, m_results);
  // A part first shown now: the users before it succeeded in none of its groups.
  while (m_counts.size() < m_results.size()) {
    PartCount count;
    count.sex.assign(3, 0);
    count.age.assign(6, 0);
    count.statureSucceeded.assign(m_statures.size(), false);
    m_counts.push_back(std::move(count));
  }
  for (std::size_t p = 0; p < m_results.size(); ++p) {
    PartCount& count = m_counts[p];
    const bool succeeded = m_results[p].succeeded;
    if (person.HasStature()) count.statureSucceeded.push_back(succeeded);
    if (!succeeded) continue;
    ++count.successes;
    ++count.sex[sex];
    ++count.age[band];
    if (count.aid.size() <= aid) count.aid.resize(aid + 1, 0);
    ++count.aid[aid];
  }
  if (person.HasStature()) m_statures.push_back(person.stature);
  ++m_users;
}

void GroupsTally::addGrouping(std::vector<PartGroups>& parts, const std::string& name,
                              const std::vector<std::string>& labels,
                              const std::vector<long>& sizes,
                              const std::vector<std::vector<long>>& successes) const {
  for (std::size_t p = 0; p < parts.size(); ++p)
    for (std::size_t g = 0; g < labels.size(); ++g)
      if (sizes[g] > 0)
        parts[p].groups.push_back(
            {name, labels[g],
             WilsonShare(g < successes[p].size() ? successes[p][g] : 0, sizes[g])});
}

std::vector<PartGroups> GroupsTally::Groups() const {
  std::vector<PartGroups> parts;
  for (const Part& part : m_parts.Parts()) parts.push_back({part.task, part.name, {}});
  const auto each = [this, &parts](std::vector<long> PartCount::*member) {
    std::vector<std::vector<long>> successes;
    for (std::size_t p = 0; p < parts.size(); ++p)
      successes.push_back(p < m_counts.size() ? m_counts[p].*member : std::vector<long>());
    return successes;
  };
  if (m_anySex)
    addGrouping(parts, "sex", {"female", "male", kNotGiven}, m_sex, each(&PartCount::sex));
  if (m_anyAge) {
    std::vector<std::string> labels;
    for (int band = 0; band < 5; ++band) labels.push_back(ageBand(band));
    labels.push_back(kNotGiven);
    addGrouping(parts, "age band", labels, m_age, each(&PartCount::age));
  }
  if (!m_statures.empty()) {
    // The users who give a stature by rank, ties in the users' order, split into five.
    static const char* const ordinals[] = {"1st", "2nd", "3rd", "4th", "5th"};
    std::vector<std::size_t> ranked(m_statures.size());
    std::iota(ranked.begin(), ranked.end(), std::size_t{0});
    std::stable_sort(ranked.begin(), ranked.end(), [this](std::size_t a, std::size_t b) {
      return m_statures[a] < m_statures[b];
    });
    const std::size_t n = ranked.size();
    std::vector<std::string> labels;
    std::vector<long> sizes;
    std::vector<std::vector<long>> successes(parts.size(), std::vector<long>(6, 0));
    for (std::size_t fifth = 0; fifth < 5; ++fifth) {
      const std::size_t from = fifth * n / 5, to = (fifth + 1) * n / 5;
      std::string label = std::string(ordinals[fifth]) + " fifth";
      if (to > from)
        label += ", " + metres(m_statures[ranked[from]]) + " to " +
                 metres(m_statures[ranked[to - 1]]) + " m";
      labels.push_back(label);
      sizes.push_back(static_cast<long>(to - from));
      for (std::size_t p = 0; p < parts.size() && p < m_counts.size(); ++p)
        for (std::size_t r = from; r < to; ++r)
          if (m_counts[p].statureSucceeded[ranked[r]]) ++successes[p][fifth];
    }
    labels.push_back(kNotGiven);
    sizes.push_back(m_users - static_cast<long>(n));
    for (std::size_t p = 0; p < parts.size() && p < m_counts.size(); ++p) {
      long given = 0;
      for (std::size_t fifth = 0; fifth < 5; ++fifth) given += successes[p][fifth];
      successes[p][5] = m_counts[p].successes - given;
    }
    addGrouping(parts, "stature fifth", labels, sizes, successes);
  }
  if (m_anyAid) addGrouping(parts, "mobility aid", m_aidLabels, m_aid, each(&PartCount::aid));
  return parts;
}

}  // namespace populations
