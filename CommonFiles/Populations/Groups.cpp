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
  const std::vector<Grouping> groupings = UserGroupings(users);
  std::vector<PartGroups> parts;
  std::string reason;
  for (const Part& part : ScenarioParts(users)) {
    std::vector<bool> succeeded;
    for (const UserResult& user : users) succeeded.push_back(SucceededIn(user, part, reason));
    PartGroups shares{part.task, part.name, {}};
    for (const Grouping& grouping : groupings) {
      std::vector<long> size(grouping.labels.size(), 0), successes(grouping.labels.size(), 0);
      for (std::size_t u = 0; u < users.size(); ++u) {
        ++size[grouping.groupOf[u]];
        if (succeeded[u]) ++successes[grouping.groupOf[u]];
      }
      for (std::size_t g = 0; g < grouping.labels.size(); ++g)
        shares.groups.push_back(
            {grouping.name, grouping.labels[g], WilsonShare(successes[g], size[g])});
    }
    parts.push_back(std::move(shares));
  }
  return parts;
}

}  // namespace populations
