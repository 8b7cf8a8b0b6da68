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
#include <cstddef>
#include <memory>
#include <memory_resource>
#include <new>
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
  // Owns the samples handed to it: a copy would delete them twice.
  VANTOR_NO_COPY_NO_MOVE(DataJointStatsSeries);
  ~DataJointStatsSeries() = default;

  // A series made with new comes from KeptMemory; made with new (std::nothrow) too, null when
  // the memory runs out. Made with new (place) it lives where it is put: no memory is taken and
  // the one who put it there ends it with its destructor. The deletes match each form.
  static void* operator new(std::size_t size);
  static void* operator new(std::size_t size, const std::nothrow_t&) noexcept;
  static void* operator new(std::size_t, void* place) noexcept { return place; }
  static void operator delete(void* object, std::size_t size);
  static void operator delete(void* object, const std::nothrow_t&) noexcept;
  static void operator delete(void*, void*) noexcept {}
  // What a report keeps until it is written (series, user statistics and their lists) is made in
  // pools of its own, apart from the rest of the heap: made during a run, it would otherwise sit
  // among the pieces the run frees, and every later run would have to spread around it. The pools
  // keep what they are given back for the next series. Safe from several threads.
  // Built with AddressSanitizer, every piece is a heap block of its own instead, made with malloc
  // and freed with free, so that the sanitizer checks these objects like any other (a pool would
  // keep a freed piece, and hide a use after free, a double free or a leak).
  static std::pmr::memory_resource* KeptMemory();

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
  // Settles the fresh samples of every series in one piece of memory, series after series, and
  // gives back the room each kept for samples not yet added. A report keeps a user's samples
  // until it is written: held together, they leave the memory the next user's run reuses whole,
  // instead of a piece of it per joint. Each series still owns its samples: the piece is freed
  // with the last series that holds a part of it.
  static void SettleTogether(DataJointStatsSeries* const* first, DataJointStatsSeries* const* last);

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
  // made, side by side (`made` points at the first; the memory may hold other series' samples
  // too, see SettleTogether), or the one sample handed to it.
  struct Settled {
    unsigned first;
    unsigned count;
    std::shared_ptr<DataJointStats> made;
    std::unique_ptr<DataJointStats> handed;
  };

  void applyFilter(const unsigned& window, bool median);
  // The sample at the position, leaving it where it is.
  DataJointStats* at(unsigned index) const;
  // The fresh samples become settled: their places may be given out from now on. Without a
  // piece of memory they go into one of their own; with one, they are copied to `at` in it.
  void settle() const;
  void settleInto(const std::shared_ptr<DataJointStats[]>& piece, DataJointStats* at) const;

  std::string m_name;
  double m_duration;
  double m_sessionStats[NumSStats];
  // In position order, before every fresh sample.
  mutable std::pmr::vector<Settled> m_settled{KeptMemory()};
  mutable unsigned m_numSettled = 0;
  // The samples made last, whose places no caller has seen.
  mutable std::vector<DataJointStats> m_fresh;
};
