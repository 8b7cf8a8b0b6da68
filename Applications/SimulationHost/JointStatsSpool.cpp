#include "JointStatsSpool.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <vector>

#include "Body/DataJointStatsSeries.h"
#include "Human/Model/DataUserStats.h"

namespace host {

namespace {

// The user's session statistics without the samples they came from.
DataUserStats* sessionsOf(const DataUserStats& user) {
  DataUserStats* copy = new DataUserStats(user.GetUsername());
  copy->SetSessionDuration(user.GetSessionDuration());
  for (unsigned j = 0; j < user.GetNumJointSeries(); ++j) {
    const DataJointStatsSeries& series = *user.GetJointSeries(j);
    DataJointStatsSeries* sessions = new DataJointStatsSeries(series.GetName());
    sessions->SetDuration(series.GetDuration());
    for (int s = 0; s < DataJointStatsSeries::NumSStats; ++s) {
      const auto stat = static_cast<DataJointStatsSeries::SStat>(s);
      sessions->SetSessionStat(stat, series.GetSessionStat(stat));
    }
    copy->AddJointStatsSeries(sessions);
  }
  return copy;
}

}  // namespace

JointStatsSpool::JointStatsSpool(const std::string& reportName)
    : m_name(reportName), m_summary(reportName.c_str()) {}

bool JointStatsSpool::Ready(std::string& reason) const { return m_spool.Ready(reason); }

void JointStatsSpool::Add(std::unique_ptr<DataUserStats> user) {
  std::string reportXml;
  std::unique_ptr<DataUserStats> sessions = Finish(*user, reportXml);
  user.reset();
  AddFinished(std::move(sessions), reportXml);
}

void JointStatsSpool::AddFinished(std::unique_ptr<DataUserStats> sessions,
                                  const std::string& reportXml) {
  m_spool.Append(reportXml);
  m_summary.AddUserStats(sessions.release());
  m_averaged = false;
}

std::unique_ptr<DataUserStats> JointStatsSpool::Finish(DataUserStats& user,
                                                       std::string& reportXml) {
  user.Finalize();
  reportXml = SimulationReport::UserXml(user);
  return std::unique_ptr<DataUserStats>(sessionsOf(user));
}

const SimulationReport& JointStatsSpool::Summary() {
  if (!m_averaged) m_summary.ComputeAverage();
  m_averaged = true;
  return m_summary;
}

bool JointStatsSpool::Write(const std::string& file, std::string& reason) {
  const SimulationReport& summary = Summary();
  errno = 0;
  std::ofstream out(file.c_str(), std::ios::out | std::ios::trunc | std::ios::binary);
  out << SimulationReport::XmlHead(m_name, summary.GetNumUserStats());
  if (!m_spool.CopyTo(out, reason)) return false;
  if (const DataUserStats* average = summary.GetAverageUserStats())
    out << SimulationReport::UserXml(*average);
  out << SimulationReport::XmlTail();
  // A full disk shows only when the buffered text is written out.
  out.close();
  if (out.fail()) reason = errno ? std::strerror(errno) : "the text did not reach the file";
  return !out.fail();
}

}  // namespace host
