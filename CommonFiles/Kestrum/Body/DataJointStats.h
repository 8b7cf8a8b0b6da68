#pragma once
// One sample of effort at one joint of the virtual human: the time of the sample and six
// statistics (net torque, comfort factor, anti-comfort torque factor, kinetic, potential and
// mechanical energy), each with its text and unit in the parallel tables. A plain value: all zero
// when made, copied member-wise. Raises no numbered message.
#include <ostream>
#include <string>

#include "CopyPolicy.h"

class DataJointStats {
 public:
  typedef int Stat;
  enum {
    NetTorque = 0,
    ComfortFactor = 1,
    AntiComfortTorqueFactor = 2,
    KineticEnergy = 3,
    PotentialEnergy = 4,
    MechanicalEnergy = 5,
    NumStats = 6
  };

  DataJointStats();
  // A copy of the other sample's values.
  explicit DataJointStats(const DataJointStats* other);
  VANTOR_DEFAULT_COPY_AND_MOVE(DataJointStats);

  const double& GetTime() const { return m_time; }
  void SetTime(const double& time) { m_time = time; }
  const double& GetStat(const Stat& stat) const { return m_stats[stat]; }
  void SetStat(const Stat& stat, const double& value) { m_stats[stat] = value; }

  // "Time\t" and each statistic's text followed by "\t".
  static std::string GetHeader();
  // The time and the six statistics, each followed by "\t"; no line end.
  void WriteToFile(std::ostream& out) const;

  static const char* const s_vStatToStr[NumStats];
  static const char* const s_vStatToUnit[NumStats];

 private:
  double m_time;
  double m_stats[NumStats];
};
