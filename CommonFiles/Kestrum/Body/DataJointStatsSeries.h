#pragma once
// The effort samples (DataJointStats) of one joint of the virtual human over one simulation
// session, in time order, and the seven session statistics computed from them: mean torque,
// angular impulse, comfort factor, torque-comfort factor and the kinetic, potential and
// mechanical energies summed over the session. Offers moving median and average filters,
// averaging over the series of several users and a text writer.
//
// Ownership: the series owns its samples and deletes them with itself. A sample handed to
// AddNewStats is adopted as it is: that object is the series' sample. A sample stays where it is
// from the moment a caller can know its address (it was handed to the series, or
// GetJointStatStructure gave it out) until the series is destroyed, however many samples are
// added after it. The samples the series makes itself are kept side by side (a report keeps the
// samples of every joint of every user until it is written): while no caller has seen where
// they are, their room may grow or be given back and they move with it; once seen, they are
// settled. It is not copied implicitly; the constructor taking a pointer makes a deep copy.
// Used on one thread: GetJointStatStructure settles samples even on a const series.
//
// Numbered messages: SetAsAverageFrom stops with fatal 0594 for an empty list and 0595 for a
// series of another joint.
#include <memory>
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
  unsigned GetNumJointStatStructures() const {
    return m_numSettled + static_cast<unsigned>(m_fresh.size());
  }
  // The sample at that position (below GetNumJointStatStructures); it stays where it is until
  // the series is destroyed.
  DataJointStats* GetJointStatStructure(const unsigned& index);
  const DataJointStats* GetJointStatStructure(const unsigned& index) const;
  // Appends the sample: the series owns it from now on, and it is the series' sample.
  void AddNewStats(DataJointStats* sample);
  // Gives back the room kept for samples not yet added.
  void ShrinkToFit();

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
  // Samples whose place a caller may know, from position `first` on: `count` samples the series
  // made, side by side, or the one sample handed to it.
  struct Settled {
    unsigned first;
    unsigned count;
    std::unique_ptr<DataJointStats[]> made;
    std::unique_ptr<DataJointStats> handed;
  };

  void applyFilter(const unsigned& window, bool median);
  // The sample at the position, leaving it where it is.
  DataJointStats* at(unsigned index) const;
  // The fresh samples become settled: their places may be given out from now on.
  void settle() const;

  std::string m_name;
  double m_duration;
  double m_sessionStats[NumSStats];
  // In position order, before every fresh sample.
  mutable std::vector<Settled> m_settled;
  mutable unsigned m_numSettled = 0;
  // The samples made last, whose places no caller has seen.
  mutable std::vector<DataJointStats> m_fresh;
};
