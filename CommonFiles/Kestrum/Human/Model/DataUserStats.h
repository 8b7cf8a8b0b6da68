#pragma once
// The joint statistics of one virtual user over one simulation session: one
// DataJointStatsSeries per observed joint, sampled from the human's joints each step, closed with
// their session statistics, averaged over several users and written in three text layouts (per
// joint, one row per time stamp, and one line of session statistics appended to a summary file).
//
// Ownership: the user statistics own their series and delete them. They are not copied
// implicitly; the constructor taking a pointer makes a deep copy.
//
// Numbered messages: Finalize and SetAsAverageFrom stop with fatal 0593 when the series differ in
// duration by more than one time step; SetAsAverageFrom with fatal 0596 for an empty list, 0825
// when a user has fewer series than the first, and the series codes 0594 and 0595;
// AddCurrentStats with fatal 0824 when the human lacks a joint of a series. The writers warn with
// 0823 when a file cannot be written, WriteToFile_Horizontal with 0826 when a series has fewer
// samples than the first.
#include <cstddef>
#include <memory_resource>
#include <new>
#include <ostream>
#include <string>
#include <vector>

#include "CopyPolicy.h"

class DataJointStatsSeries;
class HumanModel;

class DataUserStats {
 public:
  explicit DataUserStats(const std::string& userName);
  // One empty series per joint name, in list order.
  DataUserStats(const std::string& userName, const std::vector<std::string>& jointNames);
  // Deep copy: name, session duration and a deep copy of every series.
  explicit DataUserStats(const DataUserStats* other);
  // Owns its series: a copy would delete them twice.
  VANTOR_NO_COPY_NO_MOVE(DataUserStats);
  ~DataUserStats();

  // Made with new, the user statistics come from the memory a report keeps
  // (DataJointStatsSeries::KeptMemory); made with new (std::nothrow) too, null when the memory
  // runs out. Made with new (place) they live where they are put: no memory is taken and the one
  // who put them there ends them with their destructor. The deletes match each form.
  static void* operator new(std::size_t size);
  static void* operator new(std::size_t size, const std::nothrow_t&) noexcept;
  static void* operator new(std::size_t, void* place) noexcept { return place; }
  static void operator delete(void* object, std::size_t size);
  static void operator delete(void* object, const std::nothrow_t&) noexcept;
  static void operator delete(void*, void*) noexcept {}

  const std::string& GetUsername() const { return m_userName; }
  const double& GetSessionDuration() const { return m_sessionDuration; }
  void SetSessionDuration(const double& duration) { m_sessionDuration = duration; }
  unsigned GetNumJointSeries() const { return static_cast<unsigned>(m_series.size()); }
  DataJointStatsSeries* GetJointSeries(const unsigned& index) const { return m_series[index]; }
  // Appends the series; the user statistics take it.
  void AddJointStatsSeries(DataJointStatsSeries* series) { m_series.push_back(series); }

  // A new sample for every series, in order, from the human's joint of the series' name.
  void AddCurrentStats(const HumanModel* human);
  // Session statistics of every series, then the session duration.
  void Finalize();
  // Every series gives back the room kept for samples not yet added.
  void ShrinkToFit();
  // This object := the average of the users: per series of the first user, a new series set
  // as the average of that series of every user; then the session duration.
  void SetAsAverageFrom(const std::vector<DataUserStats*>& users);

  // "#USER=", "#NUM_JOINT_SERIES=" and each series' own text; the file is created or emptied.
  void WriteToFile(const std::string& fileName) const;
  // One row per time stamp of the first series: per series its name and that sample.
  void WriteToFile_Horizontal(const std::string& fileName) const;
  // One line: the user name after its last "/", the first series' duration, and per series its
  // name and seven session statistics; nothing without series.
  void AppendToFile_AVGSTATS(std::ostream& out) const;

 private:
  void computeSessionDuration();

  std::string m_userName;
  double m_sessionDuration;
  std::pmr::vector<DataJointStatsSeries*> m_series;
};
