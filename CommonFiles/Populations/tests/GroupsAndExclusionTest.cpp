// Groups of users by sex, age band, fifth of stature and mobility aid, and exclusion by capability:
// groups that sum to the whole, fifths as even as the users allow, a person stopped by two
// capabilities counted once in "any", a task never started charged to what stopped the user before
// it, the failures of aid users put down to mobility.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "Exclusion.h"
#include "Groups.h"
#include "PartShares.h"

namespace {

using populations::UserResult;

// A user of the given sex ("" for none), age (-1), stature (-1) who succeeded or failed the one
// task "reach" for the reason.
UserResult person(const std::string& sex, int age, double stature, const std::string& reason) {
  UserResult user;
  user.name = "U" + std::to_string(age) + sex;
  user.succeeded = reason.empty();
  user.reason = reason;
  user.person.sex = sex;
  user.person.age = age;
  user.person.stature = stature;
  user.tasks.push_back({"reach", "Reach", reason.empty(), 1.0, reason});
  return user;
}

const char* const kShelf = "Cannot reach target! Distance from target: 4.5cm.";

std::vector<UserResult> twelve() {
  std::vector<UserResult> users;
  const double statures[] = {1.50, 1.55, 1.60, 1.62, 1.64, 1.66, 1.70, 1.72, 1.75, 1.80};
  for (int i = 0; i < 10; ++i)
    users.push_back(person(i % 2 ? "male" : "female", 20 + 6 * i, statures[i],
                           statures[i] < 1.63 ? kShelf : ""));
  // Two users whose models give nothing: a bundled user and a user whose run ended.
  users.push_back(person("", -1, -1.0, ""));
  users.push_back(person("", -1, -1.0, "ended by the signal 9 (Killed)"));
  return users;
}

TEST(Groups, EveryGroupingSumsToTheWholeAndSplitsStatureIntoFifths) {
  const std::vector<UserResult> users = twelve();
  const std::vector<populations::PartGroups> parts = populations::GroupShares(users);
  ASSERT_EQ(parts.size(), 2u);
  for (const populations::PartGroups& part : parts) {
    std::map<std::string, long> users_, successes;
    for (const populations::GroupShare& group : part.groups) {
      users_[group.grouping] += group.succeeded.users;
      successes[group.grouping] += group.succeeded.successes;
    }
    EXPECT_EQ(users_.size(), 3u);
    for (const auto& grouping : users_) {
      EXPECT_EQ(grouping.second, 12) << grouping.first;
      EXPECT_EQ(successes[grouping.first], 7) << grouping.first;
    }
  }
  std::vector<std::string> labels;
  std::vector<long> sizes, successes;
  for (const populations::GroupShare& group : parts[1].groups) {
    labels.push_back(group.grouping + ": " + group.label);
    sizes.push_back(group.succeeded.users);
    successes.push_back(group.succeeded.successes);
  }
  EXPECT_EQ(labels, (std::vector<std::string>{
                        "sex: female", "sex: male", "sex: not given", "age band: under 25",
                        "age band: 25 to 44", "age band: 45 to 64", "age band: 65 to 74",
                        "age band: not given", "stature fifth: 1st fifth, 1.500 to 1.550 m",
                        "stature fifth: 2nd fifth, 1.600 to 1.620 m",
                        "stature fifth: 3rd fifth, 1.640 to 1.660 m",
                        "stature fifth: 4th fifth, 1.700 to 1.720 m",
                        "stature fifth: 5th fifth, 1.750 to 1.800 m", "stature fifth: not given"}));
  // Ages 20, 26, ..., 74: one under 25, four from 25 to 44, three from 45 to 64, two from 65.
  EXPECT_EQ(sizes, (std::vector<long>{5, 5, 2, 1, 4, 3, 2, 2, 2, 2, 2, 2, 2, 2}));
  EXPECT_EQ(successes, (std::vector<long>{3, 3, 1, 0, 1, 3, 2, 1, 0, 0, 2, 2, 2, 1}));
  const populations::Share& tallest = parts[1].groups[12].succeeded;
  EXPECT_DOUBLE_EQ(tallest.share, 1.0);
  EXPECT_EQ(tallest.high, 1.0);
  EXPECT_LT(tallest.low, 0.5);
  // Users whose models give nothing form no grouping.
  EXPECT_TRUE(populations::UserGroupings({person("", -1, -1.0, "")}).empty());
}

// The groups of one person alone are those UserGroupings puts the person in, among users that
// give every grouping: at each edge of an age band, without an age or a sex, with an aid or none.
TEST(Groups, APersonAloneFallsInTheGroupsOfSexAgeAndAidTheUsersGiveIt) {
  std::vector<UserResult> users;
  for (const int age : {-1, 0, 24, 25, 44, 45, 64, 65, 74, 75, 120})
    for (const char* sex : {"female", "male", ""})
      for (const char* aid : {"", "cane", "powered wheelchair"}) {
        users.push_back(person(sex, age, -1.0, ""));
        users.back().person.mobilityAid = aid;
      }
  const std::vector<populations::Grouping> groupings = populations::UserGroupings(users);
  ASSERT_EQ(groupings.size(), 3u);
  for (std::size_t u = 0; u < users.size(); ++u) {
    const auto alone = populations::PersonGroups(users[u].person);
    ASSERT_EQ(alone.size(), groupings.size());
    for (std::size_t g = 0; g < groupings.size(); ++g) {
      EXPECT_EQ(alone[g].first, groupings[g].name);
      EXPECT_EQ(alone[g].second, groupings[g].labels[groupings[g].groupOf[u]])
          << users[u].person.age << " " << users[u].person.sex << " "
          << users[u].person.mobilityAid;
    }
  }
}

TEST(Exclusion, CountsAPersonOnceInAnyAndChargesAMissedTaskToItsCause) {
  std::vector<UserResult> users = twelve();
  // Stopped by sight and by reach in one reason; and a user who never got to the task because
  // the walk before it found no path.
  users.push_back(
      person("female", 30, 1.6, "The user cannot see the shelf; " + std::string(kShelf)));
  UserResult lost = person("male", 40, 1.7, "Cannot find path to target!");
  lost.tasks.clear();
  users.push_back(lost);
  users.push_back(person("male", 50, 1.7, "The jar slipped"));
  const std::vector<populations::PartExclusion> parts = populations::ExclusionByCapability(users);
  ASSERT_EQ(parts.size(), 2u);
  for (const populations::PartExclusion& part : parts) {
    const auto excluded = [&part](populations::Cause cause) {
      return part.byCapability[static_cast<int>(cause)].successes;
    };
    EXPECT_EQ(excluded(populations::Cause::Reach), 5) << part.task;
    EXPECT_EQ(excluded(populations::Cause::Vision), 1) << part.task;
    EXPECT_EQ(excluded(populations::Cause::Walking), 1) << part.task;
    EXPECT_EQ(excluded(populations::Cause::Hearing), 0) << part.task;
    EXPECT_EQ(part.any.successes, 6) << part.task;
    EXPECT_EQ(part.any.users, 15) << part.task;
    EXPECT_EQ(part.runEnded, 1) << part.task;
    EXPECT_EQ(part.unattributed, 1) << part.task;
    EXPECT_EQ(part.unattributedReasons, std::vector<std::string>{"The jar slipped"});
    // Excluded by a capability, ended, unattributed and succeeded: every user once.
    EXPECT_EQ(part.any.successes + part.runEnded + part.notRecorded + part.unattributed + 7, 15);
  }
}

// Users with and without a mobility aid, each failing (or not) for a reason their aid gives.
TEST(GroupsAndExclusion, MobilityAidsFormAGroupingAndTheirFailuresAreMobility) {
  // A walker user stopped by the frame and by the shelf counts in mobility and reach, once in
  // "any".
  const std::string frameAndShelf =
      "The walker's frame keeps the body from the shelf; " + std::string(kShelf);
  const struct {
    const char* aid;  // "" for a model that names none
    std::string reason;
  } rows[] = {
      {"", ""},
      {"", kShelf},
      {"none", ""},
      {"cane", ""},
      {"cane", "The right hand holds the cane"},
      {"walker", frameAndShelf},
      {"manual wheelchair", "The wheelchair cannot get to the wall shelf: no room to turn"},
      {"manual wheelchair", ""},
      {"powered wheelchair", "The wheelchair cannot get to the wall shelf: a step in the way"},
  };
  std::vector<UserResult> users;
  for (const auto& row : rows) {
    users.push_back(person("female", 70, 1.6, row.reason));
    users.back().person.mobilityAid = row.aid;
  }
  const std::vector<populations::PartGroups> parts = populations::GroupShares(users);
  ASSERT_EQ(parts.size(), 2u);
  std::vector<std::string> groups;
  for (const populations::GroupShare& group : parts[0].groups)
    if (group.grouping == "mobility aid")
      groups.push_back(group.label + " " + std::to_string(group.succeeded.successes) + "/" +
                       std::to_string(group.succeeded.users));
  // A model that names no aid is in "none" with those that name "none".
  EXPECT_EQ(groups, (std::vector<std::string>{"none 2/3", "cane 1/2", "walker 0/1",
                                              "manual wheelchair 1/2", "powered wheelchair 0/1"}));
  for (const populations::PartExclusion& part : populations::ExclusionByCapability(users)) {
    const auto excluded = [&part](populations::Cause cause) {
      return part.byCapability[static_cast<int>(cause)].successes;
    };
    EXPECT_EQ(excluded(populations::Cause::Mobility), 4) << part.task;
    EXPECT_EQ(excluded(populations::Cause::Reach), 2) << part.task;
    // "cannot get to" of the wheelchair is no failure of walking.
    EXPECT_EQ(excluded(populations::Cause::Walking), 0) << part.task;
    EXPECT_EQ(part.any.successes, 5) << part.task;
    EXPECT_EQ(part.unattributed, 0) << part.task;
  }
  // Without any user naming an aid there is no such grouping.
  users = {person("female", 70, 1.6, ""), person("male", 30, 1.8, kShelf)};
  for (const populations::Grouping& grouping : populations::UserGroupings(users))
    EXPECT_NE(grouping.name, "mobility aid");
}

// Every figure of the analysis as text, to compare two batches' whole.
std::string analysisText(const std::vector<UserResult>& users) {
  std::string text;
  const auto share = [](const populations::Share& s) {
    return std::to_string(s.successes) + "/" + std::to_string(s.users) + " " +
           std::to_string(s.low) + "-" + std::to_string(s.high);
  };
  for (const populations::PartShares& part : populations::PopulationShares(users)) {
    text += "part " + part.task + " " + share(part.succeeded) + "\n";
    for (const populations::FailureGroup& group : part.failures)
      text += "  failed " + std::to_string(group.count) + ": " + group.reason + "\n";
  }
  for (const populations::PartGroups& part : populations::GroupShares(users))
    for (const populations::GroupShare& group : part.groups)
      text += part.task + " " + group.grouping + " " + group.label + " " + share(group.succeeded) +
              "\n";
  for (const populations::PartExclusion& part : populations::ExclusionByCapability(users)) {
    text += part.task + " any " + share(part.any);
    for (const populations::Share& by : part.byCapability) text += " " + share(by);
    text += " ended " + std::to_string(part.runEnded) + " none " +
            std::to_string(part.notRecorded) + " other " + std::to_string(part.unattributed);
    for (const std::string& reason : part.unattributedReasons) text += " [" + reason + "]";
    text += "\n";
  }
  return text;
}

// The analysis folds the users one by one: a task first shown by a later user counts every user
// before it as never having started it (charged to what stopped each of them), as it does when
// the users who show it come first.
TEST(GroupsAndExclusion, ATaskFirstShownByALaterUserCountsTheUsersBeforeIt) {
  std::vector<UserResult> users = twelve();
  // A user whose run ended before any task, one who failed without a reason, one who stopped
  // for a reason no kind finds: none lists a task.
  UserResult ended = person("female", 30, 1.58, "ended by the signal 9 (Killed)");
  UserResult silent = person("male", 50, 1.68, "");
  silent.succeeded = false;
  UserResult odd = person("", 70, -1.0, "the moon was in the way");
  for (UserResult* user : {&ended, &silent, &odd}) user->tasks.clear();
  // A second task that only the last users list.
  for (std::size_t u = 8; u < users.size(); ++u)
    users[u].tasks.push_back(
        {"read", "Read", u % 2 == 0, 2.0, u % 2 ? "cannot read the label" : ""});
  std::vector<UserResult> late = {ended, silent, odd};
  late.insert(late.end(), users.begin(), users.end());
  std::vector<UserResult> early(users.rbegin(), users.rend());
  early.insert(early.end(), {odd, silent, ended});
  const std::string text = analysisText(late);
  EXPECT_EQ(text, analysisText(early));
  // Each part counts all fifteen users: the eleven who do not list "read" never started it.
  EXPECT_NE(text.find("part read 2/15"), std::string::npos) << text;
  EXPECT_NE(text.find("failed 11: not started"), std::string::npos) << text;
  EXPECT_NE(text.find("[the moon was in the way]"), std::string::npos) << text;
}

}  // namespace
