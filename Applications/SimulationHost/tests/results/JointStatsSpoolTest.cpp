// The simulation report a batch writes through its spool, which folds each user's session
// statistics into running sums and keeps them one by one only for a batch the page draws user by
// user: byte for byte the report that holds every user, its average included, at any number of
// users.
#include <gtest/gtest.h>

#include <cstddef>
#include <memory>
#include <string>

#include "Body/DataJointStatsSeries.h"
#include "Human/Model/DataUserStats.h"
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

TEST(JointStatsSpool, TheReportEqualsOneHoldingEveryUserAtAnyCount) {
  ScopedWorkDir work;
  for (const std::size_t count : {std::size_t{1}, std::size_t{3}, host::kUsersKeptOneByOne,
                                  host::kUsersKeptOneByOne + 1, std::size_t{450}}) {
    SCOPED_TRACE(std::to_string(count) + " users");
    host::JointStatsSpool spool("Reach");
    std::string reason;
    ASSERT_TRUE(spool.Ready(reason)) << reason;
    SimulationReport whole("Reach");
    for (std::size_t u = 0; u < count; ++u) {
      std::unique_ptr<DataUserStats> sessions = Sessions(u);
      spool.AddFinished(std::move(sessions), SimulationReport::UserXml(*Sessions(u)));
      whole.AddUserStats(Sessions(u).release());
    }
    whole.ComputeAverage();
    const std::string written = work.File("spooled.xml");
    ASSERT_TRUE(spool.Write(written, reason)) << reason;
    const std::string expected = work.File("whole.xml");
    ASSERT_TRUE(whole.SaveToXmlFile(expected.c_str()));
    EXPECT_EQ(ReadFile(written), ReadFile(expected));
    // The page's users, one by one, up to the most it draws so; none beyond.
    EXPECT_EQ(spool.Summary().GetNumUserStats(),
              count <= host::kUsersKeptOneByOne ? count + 1 : 0u);
  }
}

}  // namespace
