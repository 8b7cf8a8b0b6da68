// The population's figures of a batch: Wilson's score interval of the share of users who
// succeeded and the failures grouped by their reason.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "PartShares.h"

namespace {

using Outcome = populations::UserResult;

// Published 95 % Wilson score intervals (without continuity correction), to four decimals: the
// worked examples of the comparisons of interval methods for a single proportion (Newcombe 1998,
// Statistics in Medicine 17, table I, method 3) and the textbook's small samples.
TEST(PopulationShares, WilsonIntervalMatchesPublishedValues) {
  const struct {
    long successes, users;
    double low, high;
  } cases[] = {
      {81, 263, 0.2553, 0.3662}, {15, 148, 0.0624, 0.1605}, {0, 20, 0.0, 0.1611},
      {1, 29, 0.0061, 0.1718},   {29, 29, 0.8830, 1.0},     {0, 10, 0.0, 0.2775},
      {10, 10, 0.7225, 1.0},     {1, 10, 0.0179, 0.4042},
  };
  for (const auto& c : cases) {
    const populations::Share share = populations::WilsonShare(c.successes, c.users);
    EXPECT_EQ(share.successes, c.successes);
    EXPECT_EQ(share.users, c.users);
    EXPECT_DOUBLE_EQ(share.share, static_cast<double>(c.successes) / c.users);
    EXPECT_NEAR(share.low, c.low, 5e-5) << c.successes << " of " << c.users;
    EXPECT_NEAR(share.high, c.high, 5e-5) << c.successes << " of " << c.users;
    EXPECT_LE(share.low, share.share);
    EXPECT_GE(share.high, share.share);
  }
  // At none and at all the interval ends at the share itself, exactly.
  EXPECT_EQ(populations::WilsonShare(0, 7).low, 0.0);
  EXPECT_EQ(populations::WilsonShare(7, 7).high, 1.0);
  // No users: nothing is known.
  const populations::Share none = populations::WilsonShare(0, 0);
  EXPECT_EQ(none.share, 0.0);
  EXPECT_EQ(none.low, 0.0);
  EXPECT_EQ(none.high, 1.0);
}

TEST(PopulationShares, GroupReasonTakesOutMeasuredValuesOnly) {
  const struct {
    const char* reason;
    const char* group;
  } cases[] = {
      {"Cannot reach target! Distance from target: 6.890446cm. (rule \"ShelfTimedOut\")",
       "Cannot reach target! Distance from target: ...cm. (rule \"ShelfTimedOut\")"},
      {"missed by -0.25 m and 12.5 m", "missed by ... m and ... m"},
      {"ended by the fatal error 0683: a tracker", "ended by the fatal error 0683: a tracker"},
      {"UserModel7.5 stays", "UserModel7.5 stays"},
      {"version 2. then", "version 2. then"},
      {"1.5", "..."},
      {"", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(populations::GroupReason(c.reason), c.group) << c.reason;
}

Outcome user(const std::string& name, bool succeeded, const std::string& reason = std::string()) {
  Outcome outcome;
  outcome.name = name;
  outcome.succeeded = succeeded;
  outcome.reason = reason;
  return outcome;
}

enum State { Succeeded, Failed };

void addTask(Outcome& outcome, const char* id, State state,
             const std::string& reason = std::string()) {
  outcome.tasks.push_back({id, std::string("Task ") + id, state == Succeeded, 1.0, reason});
}

// Eight users over two tasks: a group of three made of reasons that differ only in a measured
// distance, which comes before smaller groups whose reasons sort before its own, and ties in the
// reasons' order; a user whose run ended before any task counts as not started in both; a user
// stopped at the time limit.
std::vector<Outcome> population() {
  std::vector<Outcome> users;
  for (const char* name : {"A", "B"}) {
    users.push_back(user(name, true));
    addTask(users.back(), "walk", Succeeded);
    addTask(users.back(), "reach", Succeeded);
  }
  for (const char* distance : {"1.5", "2.25", "10.125"}) {
    const std::string reason = std::string("out of reach by ") + distance + " cm";
    users.push_back(user(std::string("Far") + distance, false, reason));
    addTask(users.back(), "walk", Succeeded);
    addTask(users.back(), "reach", Failed, reason);
  }
  users.push_back(user("Blind", false, "cannot see"));
  addTask(users.back(), "walk", Failed, "cannot see");
  addTask(users.back(), "reach", Failed, "not started");
  users.push_back(user("Ended", false, "ended by the signal SIGKILL"));
  users.push_back(user("Slow", false, "stopped at the time limit"));
  addTask(users.back(), "walk", Failed, "stopped at the time limit");
  return users;
}

TEST(PopulationShares, CountsEveryUserInEveryPartAndGroupsLargestFirst) {
  const std::vector<populations::PartShares> parts = populations::PopulationShares(population());
  ASSERT_EQ(parts.size(), 3u);
  const struct {
    const char* task;
    long successes;
    std::vector<std::pair<std::string, long>> groups;
  } expected[] = {
      {"",
       2,
       {{"out of reach by ... cm", 3},
        {"cannot see", 1},
        {"ended by the signal SIGKILL", 1},
        {"stopped at the time limit", 1}}},
      {"walk", 5, {{"cannot see", 1}, {"not started", 1}, {"stopped at the time limit", 1}}},
      {"reach", 2, {{"not started", 3}, {"out of reach by ... cm", 3}}},
  };
  for (std::size_t p = 0; p < parts.size(); ++p) {
    const populations::PartShares& part = parts[p];
    EXPECT_EQ(part.task, expected[p].task);
    EXPECT_EQ(part.name, p == 0 ? "" : std::string("Task ") + expected[p].task);
    EXPECT_EQ(part.succeeded.successes, expected[p].successes) << part.task;
    EXPECT_EQ(part.succeeded.users, 8) << part.task;
    std::vector<std::pair<std::string, long>> groups;
    long failed = 0;
    for (const populations::FailureGroup& group : part.failures) {
      groups.emplace_back(group.reason, group.count);
      EXPECT_DOUBLE_EQ(group.share, group.count / 8.0);
      failed += group.count;
    }
    EXPECT_EQ(groups, expected[p].groups) << part.task;
    EXPECT_EQ(failed + part.succeeded.successes, 8) << part.task;
  }
  // A task an outcome lists twice counts once, as its first outcome.
  std::vector<Outcome> twice = {user("A", false)};
  addTask(twice.back(), "walk", Succeeded);
  addTask(twice.back(), "walk", Failed, "fell");
  const std::vector<populations::PartShares> once = populations::PopulationShares(twice);
  ASSERT_EQ(once.size(), 2u);
  EXPECT_EQ(once[1].succeeded.successes, 1);
  EXPECT_TRUE(once[1].failures.empty());
}

}  // namespace
