#pragma once
// The effort samples (DataJointStats) of one joint of the virtual human over one simulation
// session, in time order, and the seven session statistics computed from them: mean torque,
// angular impulse, comfort factor, torque-comfort factor and the kinetic, potential and
// mechanical energies summed over the session. Offers moving median and average filters,
// averaging over the series of several users and a text writer.
//
// Ownership: the series holds its samples by value, side by side (a report keeps the samples of
// every joint of every user until it is written). It is not copied implicitly; the constructor
// taking a pointer makes a deep copy.
//
// Numbered messages: SetAsAverageFrom stops with fatal 0594 for an empty list and 0595 for a
// series of another joint.
#include <ostream>
#include <string>
#include <vector>

#include "Body/DataJointStats.h"
#include "CopyPolicy.h"

class BoneJoint;

class DataJointStatsSeries {
 public:
  typedef int SStat;
  enum {
    MeanTorque = 0,
    AngularImpulse = 1,
    ComfortFactor = 2,
    TorqueComfortFactor = 3,
    KineticEnergy = 4,
    PotentialEnergy = 5,
    MechanicalEnergy = 6,
    NumSStats = 7
  };

  explicit DataJointStatsSeries(const std::string& jointName);
  // Deep copy: name, duration, session statistics and a copy of every sample.
  explicit DataJointStatsSeries(const DataJointStatsSeries* other);
  VANTOR_NO_COPY_NO_MOVE(DataJointStatsSeries);
  ~DataJointStatsSeries() = default;

  const std::string& GetName() const { return m_name; }
  const double& GetDuration() const { return m_duration; }
  void SetDuration(const double& duration) { m_duration = duration; }
  const double& GetSessionStat(const SStat& stat) const { return m_sessionStats[stat]; }
  void SetSessionStat(const SStat& stat, const double& value) { m_sessionStats[stat] = value; }
  unsigned GetNumJointStatStructures() const { return static_cast<unsigned>(m_samples.size()); }
  // The sample at that position; it stays where it is until a sample is added.
  DataJointStats* GetJointStatStructure(const unsigned& index) { return &m_samples[index]; }
  const DataJointStats* GetJointStatStructure(const unsigned& index) const {
    return &m_samples[index];
  }
  // Appends a copy of the sample and deletes it: the series takes it.
  void AddNewStats(DataJointStats* sample);
  // Gives back the room kept for samples not yet added.
  void ShrinkToFit() { m_samples.shrink_to_fit(); }

  // Appends a sample of the joint as it is now: the torque on its child bone, the comfort of its
  // angles and the energies of the child bone over the last time step, at the global time.
  void AddNewStatsFrom(const BoneJoint* joint);
  // The seven session statistics and the duration from the samples; a series without samples
  // gets duration 0 and all statistics 0.
  void ComputeSessionStats();
  // Duration and each session statistic := their mean over the series (all of this joint).
  void SetAsAverageFrom(const std::vector<DataJointStatsSeries*>& series);
  // Each statistic (not the time) through SimMath::GetMedian or GetSmooth with the window; a
  // window of 0 leaves the samples as they are.
  void ApplyMedianFilter(const unsigned& window);
  void ApplySmoothFilter(const unsigned& window);
  // Over all samples: the mean (0 without samples), the sum, and the largest value but at
  // least 0.
  double ComputeAvgValue(const DataJointStats::Stat& stat) const;
  double ComputeSumValue(const DataJointStats::Stat& stat) const;
  double ComputeMaxValue(const DataJointStats::Stat& stat) const;
  // "#JOINT=", "#NUM_JOINT_DATA=" (samples - 1) and the samples from the second on; nothing
  // for a series without samples.
  void WriteToFile(std::ostream& out) const;

  static const char* const s_vStatToStr[NumSStats];
  static const char* const s_vStatToUnit[NumSStats];

 private:
  void applyFilter(const unsigned& window, bool median);

  std::string m_name;
  double m_duration;
  double m_sessionStats[NumSStats];
  std::vector<DataJointStats> m_samples;
};
