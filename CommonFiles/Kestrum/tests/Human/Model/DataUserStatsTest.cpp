// User statistics: the three text layouts, closing a session, averaging users and sampling the
// joints of a skeleton built in code.
#include "Human/Model/DataUserStats.h"

#include <memory>
#include <new>
#include <sstream>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "Body/DataJointStats.h"
#include "Body/DataJointStatsSeries.h"
#include "Human/Model/HumanModel.h"
#include "tests/Body/SkeletonTestSupport.h"

// Named, so that the helpers stay apart from those of other tests in a unity batch.
namespace userstatstest {

using kestrumtest::StopsWith;

// The anti-comfort value is derived from the other two: torque 2 with comfort 0.5 gives (1 - 0.5)
// * 2 = 1. Statistics not set here show up as the zeros in the expected texts. The callers pass
// the new object straight to AddNewStats and do not delete it.
DataJointStats* Sample(double t, double torque, double comfort) {
  DataJointStats* s = new DataJointStats();
  s->SetTime(t);
  s->SetStat(DataJointStats::NetTorque, torque);
  s->SetStat(DataJointStats::ComfortFactor, comfort);
  s->SetStat(DataJointStats::AntiComfortTorqueFactor, (1 - comfort) * torque);
  return s;
}

// A user with the two joints sampled at the given times, torques 1, 2, 3 ... on the first and
// twice as much on the second, comfort 0.5 throughout.
DataUserStats* MakeUser(const std::string& name, const std::vector<double>& times,
                        const std::vector<double>& secondTimes = {}) {
  // The two names create the series, so index 0 is the elbow and index 1 the wrist in all tests
  // using this helper. The caller owns the returned user.
  DataUserStats* user = new DataUserStats(name, {"LeftElbow_joint", "LeftWrist_joint"});
  // An empty second list means "same times as the first", so this helper cannot make a user whose
  // second series alone has no samples.
  const std::vector<double>& other = secondTimes.empty() ? times : secondTimes;
  for (std::size_t i = 0; i < times.size(); ++i)
    user->GetJointSeries(0)->AddNewStats(Sample(times[i], i + 1.0, 0.5));
  // Each series is filled over its own list, which lets tests build uneven ones. Times {0, 0.005,
  // 0.01} give the wrist torques 2, 4 and 6.
  for (std::size_t i = 0; i < other.size(); ++i)
    user->GetJointSeries(1)->AddNewStats(Sample(other[i], 2 * (i + 1.0), 0.5));
  return user;
}

// Each test gets a new fixture and so a work folder of its own. The folder is a member and is thus
// entered before SetUp runs; the tests write by relative name and read back through m_dir.
class UserStats : public testing::Test {
 protected:
  void SetUp() override { KestrumObject::Initialize(); }
  vantor::test::ScopedWorkDir m_dir;
};

// Three samples go in but two come out per joint: the one at time 0 is not written, and the count
// line says 2 accordingly. Each sample is seven values with a tab after each, and no line break
// separates the last value from the next "#JOINT".
TEST_F(UserStats, JointSeriesLayout) {
  std::unique_ptr<DataUserStats> user(MakeUser("UserModels/Older Adult", {0, 0.005, 0.01}));
  user->WriteToFile("stats.txt");
  EXPECT_EQ(vantor::test::ReadFile(m_dir.File("stats.txt")),
            "#USER=UserModels/Older Adult\n#NUM_JOINT_SERIES=2\n"
            "#JOINT=LeftElbow_joint\n#NUM_JOINT_DATA=2\n"
            "0.005\t2\t0.5\t1\t0\t0\t0\t0.01\t3\t0.5\t1.5\t0\t0\t0\t"
            "#JOINT=LeftWrist_joint\n#NUM_JOINT_DATA=2\n"
            "0.005\t4\t0.5\t2\t0\t0\t0\t0.01\t6\t0.5\t3\t0\t0\t0\t");

  // Without series only the two header lines; the file is emptied first.
  DataUserStats empty("nobody");
  empty.WriteToFile("stats.txt");
  EXPECT_EQ(vantor::test::ReadFile(m_dir.File("stats.txt")), "#USER=nobody\n#NUM_JOINT_SERIES=0\n");
}

// Unlike the layout above, this one keeps the sample at time 0: three samples give three rows. A
// row holds one time step with the name and seven values of each joint side by side, so the column
// header is repeated once per joint.
TEST_F(UserStats, HorizontalLayout) {
  std::unique_ptr<DataUserStats> user(MakeUser("u", {0, 0.005, 0.01}));
  user->WriteToFile_Horizontal("rows.txt");
  const std::string header = "Joint\t" + DataJointStats::GetHeader();
  EXPECT_EQ(
      vantor::test::ReadFile(m_dir.File("rows.txt")),
      "#USER=u\n#NUM_JOINTS=2\n#NUM_TIMESTAMPS=3\n" + header + header + "\n" +
          "LeftElbow_joint\t0\t1\t0.5\t0.5\t0\t0\t0\tLeftWrist_joint\t0\t2\t0.5\t1\t0\t0\t0\t\n"
          "LeftElbow_joint\t0.005\t2\t0.5\t1\t0\t0\t0\tLeftWrist_joint\t0.005\t4\t0.5\t2\t0\t0"
          "\t0\t\n"
          "LeftElbow_joint\t0.01\t3\t0.5\t1.5\t0\t0\t0\tLeftWrist_joint\t0.01\t6\t0.5\t3\t0\t0"
          "\t0\t\n");

  // A series shorter than the first cuts the rows instead of reading past its samples.
  std::unique_ptr<DataUserStats> uneven(MakeUser("v", {0, 0.005, 0.01}, {0, 0.005}));
  // The warning goes to standard output, so capturing has to start before the call. The elbow has
  // three samples and the wrist two, hence two rows and a warning that names the wrist.
  testing::internal::CaptureStdout();
  uneven->WriteToFile_Horizontal("rows.txt");
  const std::string logged = testing::internal::GetCapturedStdout();
  EXPECT_NE(logged.find("WARNING 0826: the joint series \"LeftWrist_joint\" of user \"v\""),
            std::string::npos)
      << logged;
  const std::string text = vantor::test::ReadFile(m_dir.File("rows.txt"));
  EXPECT_NE(text.find("#NUM_TIMESTAMPS=2\n"), std::string::npos);
  EXPECT_EQ(text.find("0.01\t"), std::string::npos);

  // No series: the headers with zero counts.
  DataUserStats empty("w");
  empty.WriteToFile_Horizontal("rows.txt");
  EXPECT_EQ(vantor::test::ReadFile(m_dir.File("rows.txt")),
            "#USER=w\n#NUM_JOINTS=0\n#NUM_TIMESTAMPS=0\n\n");
}

// The line starts with the part of the user name after the last slash and the session duration,
// here 2 - 1 = 1. The wrist's doubled torques double its first two values, 2 to 4, while 0.5 and
// 0.666667 are the same for both joints.
TEST_F(UserStats, AverageStatisticsLine) {
  std::unique_ptr<DataUserStats> user(MakeUser("Data/UserModels/Older Adult", {1, 1.5, 2}));
  user->Finalize();
  std::ostringstream out;
  user->AppendToFile_AVGSTATS(out);
  // Elbow: torque 1, 2, 3 over 1 s; wrist twice that.
  EXPECT_EQ(out.str(),
            "Older Adult\t1\tLeftElbow_joint\t2\t2\t0.5\t0.666667\t0\t0\t0\t"
            "LeftWrist_joint\t4\t4\t0.5\t0.666667\t0\t0\t0\t\n");
  std::ostringstream none;
  // Without series nothing is written, not even the user name.
  DataUserStats("x").AppendToFile_AVGSTATS(none);
  EXPECT_EQ(none.str(), "");
  std::ostringstream plain;
  // A name without a slash is kept whole, and a single sample gives duration 0. Only the start of
  // the line is compared, which leaves the averages of such a session open.
  std::unique_ptr<DataUserStats> noPath(MakeUser("Plain", {0}));
  noPath->Finalize();
  noPath->AppendToFile_AVGSTATS(plain);
  EXPECT_EQ(plain.str().rfind("Plain\t0\tLeftElbow_joint\t", 0), 0u);
}

// Finalize tolerates a small difference between the durations: 1 against 1.004 closes, 1 against
// 1.01 is fatal. The closed session then has the duration of the first series, 1.0 and not 1.004.
TEST_F(UserStats, FinalizeNeedsSeriesOfOneDuration) {
  struct Case {
    const char* what;
    std::vector<double> first, second;
    const char* fatal;  // empty when the session closes
    // Read only for the cases that close; the fatal one leaves it at 0.
    double duration;
  };
  const Case cases[] = {
      {"equal", {0, 1}, {0, 1}, "", 1.0},
      {"less than a step apart", {0, 1}, {0, 1.004}, "", 1.0},
      {"two steps apart", {0, 1}, {0, 1.01}, "0593", 0},
  };
  for (const Case& c : cases) {
    std::unique_ptr<DataUserStats> user(MakeUser("u", c.first, c.second));
    const std::string message = kestrumtest::FatalMessageOf([&] { user->Finalize(); });
    // Looks at the first character, so the empty text selects the branch where no fatal message
    // may appear.
    if (*c.fatal) {
      EXPECT_EQ(message.rfind(std::string("ERROR ") + c.fatal, 0), 0u) << c.what;
    } else {
      EXPECT_EQ(message, "") << c.what;
      EXPECT_DOUBLE_EQ(user->GetSessionDuration(), c.duration) << c.what;
    }
  }
  DataUserStats empty("none");
  empty.Finalize();
  EXPECT_EQ(empty.GetSessionDuration(), 0.0);
}

// The users have two and three samples, so the average is checked on the session values that
// Finalize leaves, not sample by sample. For the elbow that is (1.5 + 2) / 2 = 1.75, for the wrist
// (3 + 4) / 2 = 3.5.
TEST_F(UserStats, AverageOfTwoUsers) {
  std::unique_ptr<DataUserStats> a(MakeUser("a", {0, 1}));
  std::unique_ptr<DataUserStats> b(MakeUser("b", {0, 0.5, 1}));
  a->Finalize();
  b->Finalize();
  DataUserStats average("Average");
  average.SetAsAverageFrom({a.get(), b.get()});
  ASSERT_EQ(average.GetNumJointSeries(), 2u);
  EXPECT_EQ(average.GetJointSeries(1)->GetName(), "LeftWrist_joint");
  EXPECT_DOUBLE_EQ(average.GetSessionDuration(), 1.0);
  // Mean torques: a 1.5 and 3, b 2 and 4.
  EXPECT_DOUBLE_EQ(average.GetJointSeries(0)->GetSessionStat(DataJointStatsSeries::MeanTorque),
                   1.75);
  EXPECT_DOUBLE_EQ(average.GetJointSeries(1)->GetSessionStat(DataJointStatsSeries::MeanTorque),
                   3.5);

  // A deep copy is independent of its source.
  std::unique_ptr<DataUserStats> copy(new DataUserStats(a.get()));
  // The source goes before the copy is read, so a series shared between the two would be used
  // after its release here.
  a.reset();
  EXPECT_EQ(copy->GetUsername(), "a");
  ASSERT_EQ(copy->GetJointSeries(0)->GetNumJointStatStructures(), 2u);
  EXPECT_DOUBLE_EQ(copy->GetJointSeries(0)->GetJointStatStructure(1)->GetTime(), 1.0);

  // Refused averages.
  std::unique_ptr<DataUserStats> other(new DataUserStats("c", {"Neck_joint", "LeftWrist_joint"}));
  std::unique_ptr<DataUserStats> shorter(new DataUserStats("d", {"LeftElbow_joint"}));
  struct Case {
    std::vector<DataUserStats*> users;
    const char* fatal;
  };
  // User b leads the lists because a is already gone. User c differs from it in the name at index
  // 0 although index 1 agrees; d agrees in its one name and is refused for the missing second
  // series.
  const Case cases[] = {
      {{}, "0596"},
      {{b.get(), other.get()}, "0595"},
      {{b.get(), shorter.get()}, "0825: the statistics of user \"d\" have fewer joint series"},
  };
  for (const Case& c : cases) {
    // A new target for each case, so that nothing from a refused average can reach the next one.
    DataUserStats refused("Average");
    EXPECT_TRUE(StopsWith([&] { refused.SetAsAverageFrom(c.users); }, c.fatal)) << c.fatal;
  }
}

TEST_F(UserStats, FinalizeOfSeriesThatDisagreeIsFatal) {
  // Durations 3 and 1 within one user.
  std::unique_ptr<DataUserStats> user(MakeUser("e", {0, 3}, {0, 1}));
  EXPECT_TRUE(StopsWith([&] { user->Finalize(); }, "0593"));
}

// The folders do not exist and are not created. Both writers only warn and return, so one capture
// around the two calls collects both messages.
TEST_F(UserStats, UnwritableFileIsReported) {
  std::unique_ptr<DataUserStats> user(MakeUser("u", {0}));
  testing::internal::CaptureStdout();
  user->WriteToFile("no/such/folder/stats.txt");
  user->WriteToFile_Horizontal("no/such/folder/rows.txt");
  const std::string logged = testing::internal::GetCapturedStdout();
  EXPECT_NE(logged.find("WARNING 0823: cannot write the file \"no/such/folder/stats.txt\"."),
            std::string::npos);
  EXPECT_NE(logged.find("WARNING 0823: cannot write the file \"no/such/folder/rows.txt\"."),
            std::string::npos);
}

// A suite name of its own, since GoogleTest does not allow TEST and TEST_F to share one.
TEST(UserStatsSampling, EverySeriesSamplesItsJoint) {
  skeletontest::World world;
  HumanModel human;
  // The arm registers its joints with the human's joint manager, where AddCurrentStats finds them
  // by name.
  skeletontest::Arm arm(false, human.GetJointManager());
  KestrumObject::SetGlobalTime(0.5);
  // Wrist before elbow on purpose of the check below: a series matched to the wrong joint would
  // show the other joint's comfort.
  DataUserStats user("u", {"LeftWrist_joint", "LeftElbow_joint"});
  user.AddCurrentStats(&human);
  KestrumObject::SetGlobalTime(0.505);
  user.AddCurrentStats(&human);
  for (unsigned i = 0; i < 2; ++i) {
    ASSERT_EQ(user.GetJointSeries(i)->GetNumJointStatStructures(), 2u);
    EXPECT_EQ(user.GetJointSeries(i)->GetJointStatStructure(1)->GetTime(), 0.505);
  }
  // The comfort of each series is that of its own joint.
  double wrist = 0, elbow = 0;
  arm.wrist->ComputeRoMComfortFactor(wrist);
  arm.elbow->ComputeRoMComfortFactor(elbow);
  // Were both values equal, the comparisons below would also pass with the joints swapped.
  EXPECT_NE(wrist, elbow);
  EXPECT_EQ(
      user.GetJointSeries(0)->GetJointStatStructure(0)->GetStat(DataJointStats::ComfortFactor),
      wrist);
  EXPECT_EQ(
      user.GetJointSeries(1)->GetJointStatStructure(0)->GetStat(DataJointStats::ComfortFactor),
      elbow);

  // The elbow exists in the arm, so it is the second name that stops the sampling.
  DataUserStats stranger("v", {"LeftElbow_joint", "RightKnee_joint"});
  EXPECT_TRUE(StopsWith([&] { stranger.AddCurrentStats(&human); },
                        "0824: the human has no joint \"RightKnee_joint\""));
  // The global time is shared by all tests of the process and has to be put back for those that
  // follow.
  KestrumObject::SetGlobalTime(0);
}

// A host makes user statistics and series with the forms of new it uses for any class: in a
// buffer of its own (the object lives there, the host ends it with its destructor), and with
// std::nothrow (an object like any other, given back with delete).
TEST(UserStatsMemory, TheyAreMadeInPlaceAndWithoutExceptions) {
  alignas(DataUserStats) unsigned char userRoom[sizeof(DataUserStats)];
  alignas(DataJointStatsSeries) unsigned char seriesRoom[sizeof(DataJointStatsSeries)];

  DataUserStats* placed = new (userRoom) DataUserStats("u");
  EXPECT_EQ(static_cast<void*>(placed), static_cast<void*>(userRoom));
  DataJointStatsSeries* made = new (std::nothrow) DataJointStatsSeries("LeftElbow_joint");
  ASSERT_NE(made, nullptr);
  made->AddNewStats(Sample(0.25, 2, 0.5));
  placed->AddJointStatsSeries(made);
  EXPECT_EQ(placed->GetUsername(), "u");
  EXPECT_EQ(placed->GetJointSeries(0)->GetJointStatStructure(0)->GetTime(), 0.25);
  // The object lives in a stack buffer: its destructor must be called by hand, and delete must not
  // be used on it. The series made above was handed over and is not deleted here.
  placed->~DataUserStats();

  std::unique_ptr<DataUserStats> v(new (std::nothrow) DataUserStats("v"));
  ASSERT_NE(v, nullptr);
  DataJointStatsSeries* inPlace = new (seriesRoom) DataJointStatsSeries("LeftWrist_joint");
  EXPECT_EQ(static_cast<void*>(inPlace), static_cast<void*>(seriesRoom));
  inPlace->AddNewStats(Sample(0.5, 3, 1));
  // The user gets a heap copy, because the original sits in the stack buffer and ends on the next
  // line. The checks after that show that the copy has its own name and samples.
  v->AddJointStatsSeries(new DataJointStatsSeries(inPlace));
  inPlace->~DataJointStatsSeries();
  EXPECT_EQ(v->GetUsername(), "v");
  EXPECT_EQ(v->GetJointSeries(0)->GetName(), "LeftWrist_joint");
  EXPECT_EQ(v->GetJointSeries(0)->GetJointStatStructure(0)->GetStat(DataJointStats::NetTorque),
            3.0);
}

}  // namespace userstatstest
