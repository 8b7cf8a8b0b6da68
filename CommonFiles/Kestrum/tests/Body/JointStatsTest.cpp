// Joint statistics: samples of a joint of a skeleton built in code, the session statistics of a
// series, filters, averaging and the text the series writes.
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>
#include <ode/ode.h>

#include "Body/DataJointStats.h"
#include "Body/DataJointStatsSeries.h"
#include "SkeletonTestSupport.h"

using namespace skeletontest;

namespace {

// A sample at time t: net torque, comfort, kinetic and potential energy given; the anti-comfort
// factor and the mechanical energy follow from them.
DataJointStats* Sample(double t, double torque, double comfort, double kinetic = 0,
                       double potential = 0) {
  DataJointStats* s = new DataJointStats();
  s->SetTime(t);
  s->SetStat(DataJointStats::NetTorque, torque);
  s->SetStat(DataJointStats::ComfortFactor, comfort);
  s->SetStat(DataJointStats::AntiComfortTorqueFactor, (1 - comfort) * torque);
  s->SetStat(DataJointStats::KineticEnergy, kinetic);
  s->SetStat(DataJointStats::PotentialEnergy, potential);
  s->SetStat(DataJointStats::MechanicalEnergy, kinetic + potential);
  return s;
}

TEST(JointStats, HeaderAndSampleText) {
  EXPECT_EQ(DataJointStats::GetHeader(),
            "Time\tNet Torque\tComfort Factor\tAnti-comfort Torque Factor\tKinetic Energy\t"
            "Potential Energy\tMechanical Energy\t");
  std::unique_ptr<DataJointStats> s(Sample(0.25, 2.5, 0.75, 0.125, -0.5));
  std::ostringstream out;
  s->WriteToFile(out);
  EXPECT_EQ(out.str(), "0.25\t2.5\t0.75\t0.625\t0.125\t-0.5\t-0.375\t");
  // The copy taken from a pointer holds the same values.
  DataJointStats copy(s.get());
  std::ostringstream again;
  copy.WriteToFile(again);
  EXPECT_EQ(again.str(), out.str());
}

TEST(JointStats, SessionStatistics) {
  struct Case {
    const char* what;
    std::vector<std::vector<double>> samples;  // time, torque, comfort, kinetic, potential
    double expected[8];                        // duration, then the seven session statistics
  };
  const Case cases[] = {
      {"three samples",
       {{1.0, 1, 0.5, 0.1, 0.5}, {1.5, 2, 0.6, 0.2, -0.2}, {2.0, 3, 0.7, 0.3, 0.1}},
       {1.0, 2.0, 2.0, 0.6, 1 - (2.2 / 3) / 3, 0.6, 0.4, 1.0}},
      {"one sample", {{4.0, 3, 0.25, 0.5, 0.5}}, {0, 3, 0, 0.25, 0.25, 0.5, 0.5, 1.0}},
      {"torque never above 0.001",
       {{0, 0.001, 0.5}, {1, 0.0005, 0.9}},
       {1, 0.00075, 0.00075, 0.7, -1, 0, 0, 0}},
      {"constant torque and comfort", {{0, 4, 0.8}, {2, 4, 0.8}}, {2, 4, 8, 0.8, 0.8, 0, 0, 0}},
      {"no samples", {}, {0, 0, 0, 0, 0, 0, 0, 0}},
  };
  for (const Case& c : cases) {
    DataJointStatsSeries series("LeftElbow_joint");
    series.SetDuration(99);
    for (const std::vector<double>& v : c.samples)
      series.AddNewStats(
          Sample(v[0], v[1], v[2], v.size() > 3 ? v[3] : 0, v.size() > 4 ? v[4] : 0));
    series.ComputeSessionStats();
    EXPECT_NEAR(series.GetDuration(), c.expected[0], 1e-12) << c.what;
    for (int i = 0; i < DataJointStatsSeries::NumSStats; ++i)
      EXPECT_NEAR(series.GetSessionStat(i), c.expected[1 + i], 1e-12)
          << c.what << ": " << DataJointStatsSeries::s_vStatToStr[i];
  }
}

TEST(JointStats, SeriesTextSkipsTheFirstSample) {
  DataJointStatsSeries series("RightKnee_joint");
  std::ostringstream empty;
  series.WriteToFile(empty);
  EXPECT_EQ(empty.str(), "");

  series.AddNewStats(Sample(0, 1, 0.5));
  series.AddNewStats(Sample(0.005, 2, 0.25, 0.5, 1));
  series.AddNewStats(Sample(0.01, 4, 1));
  std::ostringstream out;
  series.WriteToFile(out);
  EXPECT_EQ(out.str(),
            "#JOINT=RightKnee_joint\n#NUM_JOINT_DATA=2\n"
            "0.005\t2\t0.25\t1.5\t0.5\t1\t1.5\t0.01\t4\t1\t0\t0\t0\t0\t");
}

TEST(JointStats, AverageOfSeriesOfOneJoint) {
  DataJointStatsSeries a("Neck_joint"), b("Neck_joint");
  a.SetDuration(2);
  b.SetDuration(4);
  for (int i = 0; i < DataJointStatsSeries::NumSStats; ++i) {
    a.SetSessionStat(i, i);
    b.SetSessionStat(i, 3 * i);
  }
  b.AddNewStats(Sample(0, 1, 1));
  DataJointStatsSeries average("Neck_joint");
  average.SetAsAverageFrom({&a, &b});
  EXPECT_DOUBLE_EQ(average.GetDuration(), 3);
  for (int i = 0; i < DataJointStatsSeries::NumSStats; ++i)
    EXPECT_DOUBLE_EQ(average.GetSessionStat(i), 2 * i);
  EXPECT_EQ(average.GetNumJointStatStructures(), 0u);

  DataJointStatsSeries other("Head_joint");
  EXPECT_TRUE(StopsWith([&] { average.SetAsAverageFrom({}); }, "0594"));
  EXPECT_TRUE(StopsWith([&] { average.SetAsAverageFrom({&a, &other}); }, "0595"));
  // A refused average leaves the series as it was.
  EXPECT_DOUBLE_EQ(average.GetDuration(), 3);
}

TEST(JointStats, FiltersReplaceTheStatisticsButNotTheTimes) {
  DataJointStatsSeries series("LeftWrist_joint");
  const double torques[] = {1, 1, 9, 1, 1};
  for (int i = 0; i < 5; ++i) series.AddNewStats(Sample(0.1 * i, torques[i], 0.5));
  DataJointStatsSeries smooth(&series);
  DataJointStatsSeries untouched(&series);

  series.ApplyMedianFilter(3);
  smooth.ApplySmoothFilter(3);
  untouched.ApplySmoothFilter(0);
  for (unsigned i = 0; i < 5; ++i) {
    EXPECT_DOUBLE_EQ(series.GetJointStatStructure(i)->GetTime(), 0.1 * i);
    // The spike is gone from the median; the moving average spreads it over its neighbours.
    EXPECT_DOUBLE_EQ(series.GetJointStatStructure(i)->GetStat(DataJointStats::NetTorque), 1.0);
    EXPECT_DOUBLE_EQ(series.GetJointStatStructure(i)->GetStat(DataJointStats::ComfortFactor), 0.5);
    EXPECT_DOUBLE_EQ(untouched.GetJointStatStructure(i)->GetStat(DataJointStats::NetTorque),
                     torques[i]);
  }
  EXPECT_DOUBLE_EQ(smooth.GetJointStatStructure(1)->GetStat(DataJointStats::NetTorque), 11.0 / 3);
  EXPECT_DOUBLE_EQ(smooth.GetJointStatStructure(0)->GetStat(DataJointStats::NetTorque), 1.0);
  // The deep copies own their samples: filtering one left the others alone.
  EXPECT_NE(smooth.GetJointStatStructure(0), series.GetJointStatStructure(0));
}

TEST(JointStats, SampleOfAJointHoldingItsForearm) {
  World world;
  Arm arm;
  // The forearm held horizontal by the elbow's motor (as in the joint's own torque test).
  std::unique_ptr<DataConfiguration> pose(arm.MakePose({0, 0, 0}, kPi / 2, {0, 0}, true));
  arm.root->ApplyConfigurationRecursive(pose.get(), nullptr);
  HoldByMotors(arm);

  // Turning at 2 rad/s about y and raised by 0.1 m since the last step.
  dBodySetAngularVel(arm.lower->GetOdeBody(), 0, 2, 0);
  const osg::Vec3d at = Pos(arm.lower);
  arm.lower->SetPosAbs(at.x(), at.y(), at.z());
  arm.lower->SetPosAbs(at.x(), at.y(), at.z() + 0.1);
  KestrumObject::SetGlobalTime(1.25);

  DataJointStatsSeries series("LeftElbow_joint");
  series.AddNewStatsFrom(arm.elbow);
  ASSERT_EQ(series.GetNumJointStatStructures(), 1u);
  const DataJointStats* s = series.GetJointStatStructure(0);
  EXPECT_EQ(s->GetTime(), 1.25);
  // The elbow holds 1.5 kg at 0.15 m: g 1.5 0.15 about y.
  const double torque = 9.80665 * 1.5 * 0.15;
  EXPECT_NEAR(s->GetStat(DataJointStats::NetTorque), torque, 0.03);
  EXPECT_NEAR(s->GetStat(DataJointStats::KineticEnergy), 2 * torque * 0.005, 0.001);
  EXPECT_NEAR(s->GetStat(DataJointStats::PotentialEnergy), 0.1 * 1.5 * 9.80665, 1e-9);
  EXPECT_DOUBLE_EQ(
      s->GetStat(DataJointStats::MechanicalEnergy),
      s->GetStat(DataJointStats::PotentialEnergy) + s->GetStat(DataJointStats::KineticEnergy));
  double comfort = 0;
  arm.elbow->ComputeRoMComfortFactor(comfort);
  EXPECT_DOUBLE_EQ(s->GetStat(DataJointStats::ComfortFactor), comfort);
  EXPECT_DOUBLE_EQ(s->GetStat(DataJointStats::AntiComfortTorqueFactor),
                   (1 - comfort) * s->GetStat(DataJointStats::NetTorque));
  KestrumObject::SetGlobalTime(0);
}

// The series owns the sample it is handed: the pointer is the series' own sample, a change made
// through it is the series' change, and it stays valid while a thousand more are added.
TEST(JointStats, AHandedSampleIsTheSeriesOwnAndStaysWhereItIs) {
  DataJointStatsSeries series("LeftElbow_joint");
  DataJointStats* first = Sample(0, 1, 0.5);
  series.AddNewStats(first);
  ASSERT_EQ(series.GetJointStatStructure(0), first);
  first->SetStat(DataJointStats::NetTorque, 7);
  EXPECT_EQ(series.GetJointStatStructure(0)->GetStat(DataJointStats::NetTorque), 7.0);
  std::vector<const DataJointStats*> handed{first};
  for (int i = 1; i <= 1000; ++i) {
    DataJointStats* sample = Sample(0.005 * i, 1, 0.5);
    series.AddNewStats(sample);
    handed.push_back(sample);
  }
  ASSERT_EQ(series.GetNumJointStatStructures(), 1001u);
  for (unsigned i = 0; i < handed.size(); ++i)
    ASSERT_EQ(series.GetJointStatStructure(i), handed[i]);
  EXPECT_EQ(first->GetStat(DataJointStats::NetTorque), 7.0);
  series.ComputeSessionStats();
  EXPECT_DOUBLE_EQ(series.GetSessionStat(DataJointStatsSeries::MeanTorque), 1007.0 / 1001);
}

// Samples the series makes itself and samples handed to it, mixed: a pointer the series gave out
// stays valid and keeps its sample while more are added and when the series gives back its spare
// room; filters change the samples where they are; a deep copy has samples of its own.
TEST(JointStats, SamplesStayWhereTheyAreWhileMoreAreAdded) {
  World world;
  Arm arm;
  KestrumObject::SetGlobalTime(0.5);
  DataJointStatsSeries series("LeftElbow_joint");
  series.AddNewStatsFrom(arm.elbow);
  const DataJointStats* made = series.GetJointStatStructure(0);
  const double torque = made->GetStat(DataJointStats::NetTorque);
  std::vector<std::pair<unsigned, const DataJointStats*>> handed;
  for (int i = 1; i <= 1000; ++i) {
    KestrumObject::SetGlobalTime(0.5 + 0.005 * i);
    if (i % 3 == 0) {
      handed.emplace_back(series.GetNumJointStatStructures(), Sample(0.5 + 0.005 * i, 2, 0.5));
      series.AddNewStats(const_cast<DataJointStats*>(handed.back().second));
    } else {
      series.AddNewStatsFrom(arm.elbow);
    }
    if (i == 500) series.ShrinkToFit();
  }
  series.ShrinkToFit();
  ASSERT_EQ(series.GetNumJointStatStructures(), 1001u);
  ASSERT_EQ(series.GetJointStatStructure(0), made);
  EXPECT_EQ(made->GetTime(), 0.5);
  EXPECT_EQ(made->GetStat(DataJointStats::NetTorque), torque);
  for (const auto& h : handed) ASSERT_EQ(series.GetJointStatStructure(h.first), h.second);
  for (unsigned i = 0; i < 1001; ++i)
    ASSERT_DOUBLE_EQ(series.GetJointStatStructure(i)->GetTime(), 0.5 + 0.005 * i) << i;

  const DataJointStatsSeries copy(&series);
  ASSERT_EQ(copy.GetNumJointStatStructures(), 1001u);
  EXPECT_NE(copy.GetJointStatStructure(0), made);
  EXPECT_EQ(copy.GetJointStatStructure(999)->GetTime(),
            series.GetJointStatStructure(999)->GetTime());

  // Every third sample has torque 2, the others the arm's: the median of three is the arm's.
  series.ApplyMedianFilter(3);
  EXPECT_DOUBLE_EQ(handed[1].second->GetStat(DataJointStats::NetTorque), torque);
  EXPECT_DOUBLE_EQ(copy.GetJointStatStructure(handed[1].first)->GetStat(DataJointStats::NetTorque),
                   2.0);
  KestrumObject::SetGlobalTime(0);
}

}  // namespace
