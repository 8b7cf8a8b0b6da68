#include "results/JointStatsSpool.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "Body/DataJointStatsSeries.h"
#include "Human/Model/DataUserStats.h"
#include "results/PackedFile.h"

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

JointStatsSpool::JointStatsSpool(const std::string& reportName, Packing packing)
    : m_name(reportName), m_packer(packing), m_summary(reportName.c_str()) {}

bool JointStatsSpool::Ready(std::string& reason) const { return m_spool.Ready(reason); }

void JointStatsSpool::Add(std::unique_ptr<DataUserStats> user) {
  std::string reportXml;
  std::unique_ptr<DataUserStats> sessions = Finish(*user, reportXml);
  user.reset();
  AddFinished(std::move(sessions), reportXml);
}

void JointStatsSpool::AddFinished(std::unique_ptr<DataUserStats> sessions,
                                  const std::string& reportXml) {
  if (m_packer.Kind() == Packing::None) {
    m_spool.Append(reportXml);
  } else {
    std::string packed;
    m_packer.Add(reportXml, packed);
    if (!packed.empty()) m_spool.Append(packed);
  }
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

bool JointStatsSpool::Write(const std::string& file, std::string& reason, const std::string& note) {
  const SimulationReport& summary = Summary();
  if (!m_ended) m_packer.End(m_usersEnd);
  m_ended = true;
  errno = 0;
  PackedFile out(file, m_packer.Kind());
  out.Out() << SimulationReport::XmlHead(m_name, summary.GetNumUserStats());
  if (m_packer.Kind() == Packing::None) {
    if (!m_spool.CopyTo(out.Out(), reason)) return false;
  } else {
    // The users' frame, as it was packed while they ran.
    std::ostream& packed = out.PackedOut();
    if (!m_spool.CopyTo(packed, reason)) return false;
    packed.write(m_usersEnd.data(), static_cast<std::streamsize>(m_usersEnd.size()));
  }
  if (const DataUserStats* average = summary.GetAverageUserStats())
    out.Out() << SimulationReport::UserXml(*average);
  out.Out() << SimulationReport::XmlTail() << note;
  return out.Close(reason);
}

}  // namespace host
