#pragma once
// The users by who they are: by sex, by age band, by fifth of stature and by mobility aid, each
// where any user's model gives it. Every user falls in exactly one group of a grouping ("not
// given" holds those whose model does not say; a user who names no mobility aid has none, and is
// in "none"), so that a grouping's groups sum to the whole batch. Per task and for
// the scenario as a whole, each group's share who succeeded with its Wilson interval. Raises no
// numbered message.
#include <string>
#include <utility>
#include <vector>

#include "PartShares.h"
#include "Shares.h"
#include "UserResults.h"

namespace populations {

// The age bands, in whole years, that the groups use: under 25, 25 to 44, 45 to 64, 65 to 74,
// 75 and over.
extern const int kAgeBandStarts[5];

// One way of grouping the users: its name ("sex", "age band", "stature fifth", "mobility aid"),
// its groups' labels in order, and each user's group (an index into labels, in the users' order).
struct Grouping {
  std::string name;
  std::vector<std::string> labels;
  std::vector<std::size_t> groupOf;
};

// The groupings the users give, in the order sex, age band, stature fifth, mobility aid; a
// grouping no user gives is left out, and so is a group without users. Stature fifths split the
// users who give a stature by rank (ties by the users' order) into five groups as even as can be,
// each labelled with its range ("2nd fifth, 1.581 to 1.642 m"). The aids come in the order
// "none", "cane", "walker", "manual wheelchair", "powered wheelchair" (any other name after them,
// in the order the users first give it).
std::vector<Grouping> UserGroupings(const std::vector<UserResult>& users);

// The groups of sex, age band and mobility aid the person falls in, as (grouping, label) named
// as UserGroupings names them: what is known of one person alone, as each user ends (a fifth of
// stature ranks every user).
std::vector<std::pair<std::string, std::string>> PersonGroups(const PersonRecord& person);

struct GroupShare {
  std::string grouping;
  std::string label;
  Share succeeded;  // of the group's users
};

// Per part (ScenarioParts: the whole first, then each task) every group of every grouping.
struct PartGroups {
  std::string task;
  std::string name;
  std::vector<GroupShare> groups;
};
// Folds the users through a GroupsTally.
std::vector<PartGroups> GroupShares(const std::vector<UserResult>& users);

// The groups of a batch folded user by user, in the batch's order: each group's users, and per
// part those of them who succeeded; nothing per user but each stature given and, per part,
// whether that user succeeded (the fifths of stature split the users by rank, known only at the
// end). Groups() gives what GroupShares gives for the same users.
class GroupsTally {
 public:
  GroupsTally();
  VANTOR_DEFAULT_COPY_AND_MOVE(GroupsTally);
  ~GroupsTally() = default;

  void Add(const UserResult& user);
  std::vector<PartGroups> Groups() const;

 private:
  // Per part: its users who succeeded, in all and in each group by sex, age band and aid, and
  // whether each user who gives a stature succeeded (in the order of m_statures).
  struct PartCount {
    long successes = 0;
    std::vector<long> sex, age, aid;
    std::vector<bool> statureSucceeded;
  };
  // The grouping with its groups' sizes and, per part, their successes, empty groups left out.
  void addGrouping(std::vector<PartGroups>& parts, const std::string& name,
                   const std::vector<std::string>& labels, const std::vector<long>& sizes,
                   const std::vector<std::vector<long>>& successes) const;

  PartsSeen m_parts;
  std::vector<PartCount> m_counts;
  long m_users = 0;
  bool m_anySex = false, m_anyAge = false, m_anyAid = false;
  std::vector<long> m_sex, m_age, m_aid;
  std::vector<std::string> m_aidLabels;
  std::vector<double> m_statures;
  std::vector<PartResult> m_results;  // the last user's, reused
};

}  // namespace populations
