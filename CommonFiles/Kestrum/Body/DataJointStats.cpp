#include "Body/DataJointStats.h"

const char* const DataJointStats::s_vStatToStr[NumStats] = {
    "Net Torque",     "Comfort Factor",   "Anti-comfort Torque Factor",
    "Kinetic Energy", "Potential Energy", "Mechanical Energy"};
const char* const DataJointStats::s_vStatToUnit[NumStats] = {"Nm",     "Comfort", "Stress (Nm)",
                                                             "Joules", "Joules",  "Joules"};

DataJointStats::DataJointStats() : m_time(0.0), m_stats{0.0, 0.0, 0.0, 0.0, 0.0, 0.0} {}

DataJointStats::DataJointStats(const DataJointStats* other) : DataJointStats(*other) {}

std::string DataJointStats::GetHeader() {
  std::string header = "Time\t";
  for (const char* text : s_vStatToStr) header += std::string(text) + "\t";
  return header;
}

void DataJointStats::WriteToFile(std::ostream& out) const {
  out << m_time << "\t";
  for (double value : m_stats) out << value << "\t";
}
