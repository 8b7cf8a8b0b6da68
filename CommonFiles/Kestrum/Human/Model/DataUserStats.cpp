#include "Human/Model/DataUserStats.h"

#include <cmath>
#include <fstream>

#include "Body/BoneJoint.h"
#include "Body/BoneJointManager.h"
#include "Body/DataJointStatsSeries.h"
#include "Foundation/KestrumObject.h"
#include "Human/Model/HumanModel.h"

namespace {

// Opens the file for writing (created or emptied); warns with 0823 when it cannot.
bool openForWriting(std::ofstream& out, const std::string& fileName) {
  out.open(fileName.c_str(), std::ios::out | std::ios::trunc);
  if (out.is_open()) return true;
  KestrumObject::SimLogWarning("0823: cannot write the file \"" + fileName + "\".");
  return false;
}

}  // namespace

DataUserStats::DataUserStats(const std::string& userName)
    : m_userName(userName), m_sessionDuration(0.0), m_series(DataJointStatsSeries::KeptMemory()) {}

DataUserStats::DataUserStats(const std::string& userName,
                             const std::vector<std::string>& jointNames)
    : DataUserStats(userName) {
  for (const std::string& name : jointNames) m_series.push_back(new DataJointStatsSeries(name));
}

DataUserStats::DataUserStats(const DataUserStats* other)
    : m_userName(other->m_userName),
      m_sessionDuration(other->m_sessionDuration),
      m_series(DataJointStatsSeries::KeptMemory()) {
  for (const DataJointStatsSeries* series : other->m_series)
    m_series.push_back(new DataJointStatsSeries(series));
}

DataUserStats::~DataUserStats() {
  for (DataJointStatsSeries* series : m_series) delete series;
}

void DataUserStats::AddCurrentStats(const HumanModel* human) {
  const BoneJointManager* joints = human->GetJointManager();
  for (DataJointStatsSeries* series : m_series) {
    const BoneJoint* joint = joints->GetJoint(series->GetName());
    if (!joint)
      KestrumObject::SimLogError("0824: the human has no joint \"" + series->GetName() +
                                 "\" for the statistics of user \"" + m_userName + "\".");
    series->AddNewStatsFrom(joint);
  }
}

void DataUserStats::Finalize() {
  for (DataJointStatsSeries* series : m_series) series->ComputeSessionStats();
  computeSessionDuration();
}

void DataUserStats::computeSessionDuration() {
  m_sessionDuration = 0.0;
  if (m_series.empty()) return;
  const double first = m_series[0]->GetDuration();
  for (const DataJointStatsSeries* series : m_series)
    if (std::fabs(series->GetDuration() - first) > KestrumObject::GetGlobalTimeStep())
      KestrumObject::SimLogError("0593");
  m_sessionDuration = first;
}

void DataUserStats::ShrinkToFit() {
  DataJointStatsSeries::SettleTogether(m_series.data(), m_series.data() + m_series.size());
}

void* DataUserStats::operator new(std::size_t size) {
  return DataJointStatsSeries::KeptMemory()->allocate(size, alignof(DataUserStats));
}

void* DataUserStats::operator new(std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return DataUserStats::operator new(size);
  } catch (...) {
    return nullptr;
  }
}

void DataUserStats::operator delete(void* object, std::size_t size) {
  DataJointStatsSeries::KeptMemory()->deallocate(object, size, alignof(DataUserStats));
}

// Only when the constructor of user statistics made with new (std::nothrow) throws.
void DataUserStats::operator delete(void* object, const std::nothrow_t&) noexcept {
  DataUserStats::operator delete(object, sizeof(DataUserStats));
}

void DataUserStats::SetAsAverageFrom(const std::vector<DataUserStats*>& users) {
  if (users.empty()) KestrumObject::SimLogError("0596");
  const unsigned count = users[0]->GetNumJointSeries();
  for (const DataUserStats* user : users)
    if (user->GetNumJointSeries() < count)
      KestrumObject::SimLogError("0825: the statistics of user \"" + user->GetUsername() +
                                 "\" have fewer joint series than those of \"" +
                                 users[0]->GetUsername() + "\".");
  for (unsigned i = 0; i < count; ++i) {
    std::vector<DataJointStatsSeries*> column;
    for (const DataUserStats* user : users) column.push_back(user->GetJointSeries(i));
    DataJointStatsSeries* average = new DataJointStatsSeries(column[0]->GetName());
    m_series.push_back(average);
    average->SetAsAverageFrom(column);
  }
  computeSessionDuration();
}

void DataUserStats::WriteToFile(const std::string& fileName) const {
  std::ofstream out;
  if (!openForWriting(out, fileName)) return;
  out << "#USER=" << m_userName << "\n";
  out << "#NUM_JOINT_SERIES=" << m_series.size() << "\n";
  for (const DataJointStatsSeries* series : m_series) series->WriteToFile(out);
}

void DataUserStats::WriteToFile_Horizontal(const std::string& fileName) const {
  std::ofstream out;
  if (!openForWriting(out, fileName)) return;
  // Rows as far as every series has samples (those of the first series when all have them).
  unsigned rows = m_series.empty() ? 0u : m_series[0]->GetNumJointStatStructures();
  for (const DataJointStatsSeries* series : m_series) {
    if (series->GetNumJointStatStructures() < rows) {
      rows = series->GetNumJointStatStructures();
      KestrumObject::SimLogWarning(
          "0826: the joint series \"" + series->GetName() + "\" of user \"" + m_userName +
          "\" has only " + std::to_string(rows) + " samples; \"" + fileName + "\" is cut to them.");
    }
  }
  out << "#USER=" << m_userName << "\n";
  out << "#NUM_JOINTS=" << m_series.size() << "\n";
  out << "#NUM_TIMESTAMPS=" << rows << "\n";
  for (std::size_t s = 0; s < m_series.size(); ++s) out << "Joint\t" << DataJointStats::GetHeader();
  out << "\n";
  for (unsigned i = 0; i < rows; ++i) {
    for (const DataJointStatsSeries* series : m_series) {
      out << series->GetName() << "\t";
      series->GetJointStatStructure(i)->WriteToFile(out);
    }
    out << "\n";
  }
}

void DataUserStats::AppendToFile_AVGSTATS(std::ostream& out) const {
  if (m_series.empty()) return;
  const std::size_t slash = m_userName.rfind('/');
  out << (slash == std::string::npos ? m_userName : m_userName.substr(slash + 1)) << "\t";
  out << m_series[0]->GetDuration() << "\t";
  for (const DataJointStatsSeries* series : m_series) {
    out << series->GetName() << "\t";
    for (int i = 0; i < DataJointStatsSeries::NumSStats; ++i)
      out << series->GetSessionStat(i) << "\t";
  }
  out << "\n";
  out.flush();
}
