// The simulation report a batch writes through its spool, which folds each user's session
// statistics into running sums: byte for byte the report that holds every user, its average
// included, at any number of users; and the page's joint effort per group, the mean over each
// group's users of what they give.
#include <gtest/gtest.h>

#include <cmath>
#include <cstddef>
#include <map>
#include <memory>
#include <string>
#include <utility>

#include "Body/DataJointStatsSeries.h"
#include "Human/Model/DataUserStats.h"
#include "Human/UserModel/UserModelPerson.h"
#include "Simulation/Reports/SimulationReport.h"
#include "TestSupport.h"
#include "results/JointStatsSpool.h"

namespace {

using vantor::test::ReadFile;
using vantor::test::ScopedWorkDir;

// A user's session statistics over three joints, numbers that differ from user to user so that
// their sum depends on its order.
std::unique_ptr<DataUserStats> Sessions(std::size_t user) {
  std::unique_ptr<DataUserStats> stats(new DataUserStats("User" + std::to_string(user)));
  stats->SetSessionDuration(1.25);
  for (int j = 0; j < 3; ++j) {
    DataJointStatsSeries* series = new DataJointStatsSeries("Joint" + std::to_string(j));
    series->SetDuration(1.25);
    for (int s = 0; s < DataJointStatsSeries::NumSStats; ++s)
      series->SetSessionStat(static_cast<DataJointStatsSeries::SStat>(s),
                             0.1 * static_cast<double>(user % 7) + 1.0 / (3.0 + j + s + user));
    stats->AddJointStatsSeries(series);
  }
  return stats;
}

// The person of the user: a woman or a man (or neither), of one of four ages (or none), some with
// a cane.
UserModelPerson PersonOf(std::size_t user) {
  const char* const sexes[] = {"female", "male", ""};
  const int ages[] = {19, 40, 70, -1, 80};
  UserModelPerson::Values values;
  values.given = true;
  values.sex = sexes[user % 3];
  values.age = ages[user % 5];
  if (user % 4 == 1) values.mobilityAid = "cane";
  UserModelPerson person;
  EXPECT_TRUE(person.SetValues(values));
  return person;
}

// The groups PersonOf's user falls in, as the page names them, with every user's first.
std::vector<std::pair<std::string, std::string>> GroupsOf(std::size_t user) {
  const char* const sexes[] = {"female", "male", "not given"};
  const char* const bands[] = {"under 25", "25 to 44", "65 to 74", "not given", "75 and over"};
  return {{"", ""},
          {"sex", sexes[user % 3]},
          {"age band", bands[user % 5]},
          {"mobility aid", user % 4 == 1 ? "cane" : "none"}};
}

TEST(JointStatsSpool, TheReportEqualsOneHoldingEveryUserAtAnyCount) {
  ScopedWorkDir work;
  for (const std::size_t count :
       {std::size_t{1}, std::size_t{3}, std::size_t{200}, std::size_t{201}, std::size_t{450}}) {
    SCOPED_TRACE(std::to_string(count) + " users");
    host::JointStatsSpool spool("Reach");
    std::string reason;
    ASSERT_TRUE(spool.Ready(reason)) << reason;
    SimulationReport whole("Reach");
    for (std::size_t u = 0; u < count; ++u) {
      std::unique_ptr<DataUserStats> sessions = Sessions(u);
      spool.AddFinished(std::move(sessions), SimulationReport::UserXml(*Sessions(u)), PersonOf(u));
      whole.AddUserStats(Sessions(u).release());
    }
    whole.ComputeAverage();
    const std::string written = work.File("spooled.xml");
    ASSERT_TRUE(spool.Write(written, reason)) << reason;
    const std::string expected = work.File("whole.xml");
    ASSERT_TRUE(whole.SaveToXmlFile(expected.c_str()));
    EXPECT_EQ(ReadFile(written), ReadFile(expected));
    // The page's sums: one per group, whatever the number of users.
    EXPECT_LE(spool.Effort().groups.size(), 1u + 3 + 5 + 2);
  }
}

// A user whose statistics hold no finite value of a joint, or not that joint at all, or the
// joint twice, or a joint no user before gave.
std::unique_ptr<DataUserStats> UnevenSessions(std::size_t user) {
  std::unique_ptr<DataUserStats> stats = Sessions(user);
  if (user % 6 == 2) {
    DataJointStatsSeries* extra = new DataJointStatsSeries("Joint9");
    extra->SetSessionStat(DataJointStatsSeries::MeanTorque, 7.0 + static_cast<double>(user));
    extra->SetSessionStat(DataJointStatsSeries::ComfortFactor, 0.5);
    stats->AddJointStatsSeries(extra);
  }
  if (user % 6 == 3) {
    DataJointStatsSeries* twice = new DataJointStatsSeries("Joint0");
    twice->SetSessionStat(DataJointStatsSeries::MeanTorque, 1000.0);
    twice->SetSessionStat(DataJointStatsSeries::ComfortFactor, 1000.0);
    stats->AddJointStatsSeries(twice);
  }
  if (user % 6 == 4)
    stats->GetJointSeries(1)->SetSessionStat(DataJointStatsSeries::ComfortFactor, std::nan(""));
  return stats;
}

// Each group's sums are those of its users' finite values, each joint once a user (its first
// series), in the order the joints first come; a group a user first falls in comes then.
TEST(JointStatsSpool, TheEffortOfEachGroupSumsItsUsersValues) {
  const std::size_t count = 37;
  host::JointStatsSpool spool("Reach");
  // What each group should hold: users, and per joint the users and sums of each statistic.
  struct Expected {
    long users = 0;
    std::map<std::string, std::pair<long, double>> torque, comfort;
  };
  std::map<std::pair<std::string, std::string>, Expected> expected;
  std::vector<std::pair<std::string, std::string>> order;
  for (std::size_t u = 0; u < count; ++u) {
    const std::unique_ptr<DataUserStats> check = UnevenSessions(u);
    for (const auto& group : GroupsOf(u)) {
      if (!expected.count(group)) order.push_back(group);
      Expected& sums = expected[group];
      ++sums.users;
      std::map<std::string, bool> seen;
      for (unsigned j = 0; j < check->GetNumJointSeries(); ++j) {
        const DataJointStatsSeries& series = *check->GetJointSeries(j);
        if (seen[series.GetName()]) continue;
        seen[series.GetName()] = true;
        const double torque = series.GetSessionStat(DataJointStatsSeries::MeanTorque);
        const double comfort = series.GetSessionStat(DataJointStatsSeries::ComfortFactor);
        auto& t = sums.torque[series.GetName()];
        auto& c = sums.comfort[series.GetName()];
        if (std::isfinite(torque)) t = {t.first + 1, t.second + torque};
        if (std::isfinite(comfort)) c = {c.first + 1, c.second + comfort};
      }
    }
    spool.AddFinished(UnevenSessions(u), SimulationReport::UserXml(*UnevenSessions(u)),
                      PersonOf(u));
  }
  const host::JointEffort& effort = spool.Effort();
  EXPECT_EQ(effort.joints, (std::vector<std::string>{"Joint0", "Joint1", "Joint2", "Joint9"}));
  ASSERT_EQ(effort.groups.size(), order.size());
  for (std::size_t g = 0; g < order.size(); ++g) {
    const host::JointEffort::Group& group = effort.groups[g];
    SCOPED_TRACE(group.grouping + ": " + group.label);
    EXPECT_EQ(std::make_pair(group.grouping, group.label), order[g]);
    const Expected& sums = expected[order[g]];
    EXPECT_EQ(group.users, sums.users);
    for (std::size_t j = 0; j < effort.joints.size(); ++j) {
      const std::string& joint = effort.joints[j];
      const auto t = sums.torque.count(joint) ? sums.torque.at(joint) : std::make_pair(0L, 0.0);
      const auto c = sums.comfort.count(joint) ? sums.comfort.at(joint) : std::make_pair(0L, 0.0);
      const host::JointEffort::Sum none;
      const host::JointEffort::Sum& torque = j < group.torque.size() ? group.torque[j] : none;
      const host::JointEffort::Sum& comfort = j < group.comfort.size() ? group.comfort[j] : none;
      EXPECT_EQ(torque.users, t.first) << joint;
      EXPECT_DOUBLE_EQ(torque.total, t.second) << joint;
      EXPECT_EQ(comfort.users, c.first) << joint;
      EXPECT_DOUBLE_EQ(comfort.total, c.second) << joint;
    }
  }
  EXPECT_TRUE(std::isnan(host::JointEffort::Sum().Mean()));
  EXPECT_DOUBLE_EQ((host::JointEffort::Sum{4, 3.0}.Mean()), 0.75);
}

}  // namespace
