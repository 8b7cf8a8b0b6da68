#include "results/JointStatsSpool.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "Body/DataJointStatsSeries.h"
#include "Foundation/KestrumObject.h"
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
    : m_name(reportName),
      m_packer(packing),
      m_summary(std::make_unique<SimulationReport>(reportName.c_str())) {}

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
  fold(*sessions);
  if (m_users <= kUsersKeptOneByOne) {
    m_summary->AddUserStats(sessions.release());
  } else if (m_users == kUsersKeptOneByOne + 1) {
    m_summary = std::make_unique<SimulationReport>(m_name.c_str());
  }
  m_averaged = false;
}

void JointStatsSpool::fold(const DataUserStats& sessions) {
  const unsigned count = sessions.GetNumJointSeries();
  if (m_users == 0) {
    m_firstUser = sessions.GetUsername();
    for (unsigned j = 0; j < count; ++j) m_sums.push_back({sessions.GetJointSeries(j)->GetName()});
  } else if (count < m_sums.size() && m_fewerSeries.empty()) {
    m_fewerSeries = sessions.GetUsername();
  }
  const std::size_t joints = std::min<std::size_t>(count, m_sums.size());
  for (std::size_t j = 0; j < joints; ++j) {
    const DataJointStatsSeries& series = *sessions.GetJointSeries(static_cast<unsigned>(j));
    JointSums& sums = m_sums[j];
    if (series.GetName() != sums.name) m_namesDiffer = true;
    sums.duration += series.GetDuration();
    for (int s = 0; s < DataJointStatsSeries::NumSStats; ++s)
      sums.sessionStats[s] += series.GetSessionStat(static_cast<DataJointStatsSeries::SStat>(s));
  }
  ++m_users;
}

std::unique_ptr<DataUserStats> JointStatsSpool::average() const {
  if (m_users == 0) return nullptr;
  if (!m_fewerSeries.empty()) {
    KestrumObject::SimLogError("0825: the statistics of user \"" + m_fewerSeries +
                               "\" have fewer joint series than those of \"" + m_firstUser + "\".");
    return nullptr;
  }
  if (m_namesDiffer) KestrumObject::SimLogError("0595");
  const double n = static_cast<double>(m_users);
  std::unique_ptr<DataUserStats> average(new DataUserStats("Average"));
  for (const JointSums& sums : m_sums) {
    DataJointStatsSeries* series = new DataJointStatsSeries(sums.name);
    series->SetDuration(sums.duration / n);
    for (int s = 0; s < DataJointStatsSeries::NumSStats; ++s)
      series->SetSessionStat(static_cast<DataJointStatsSeries::SStat>(s), sums.sessionStats[s] / n);
    average->AddJointStatsSeries(series);
  }
  // The session lasts as long as the first joint's series, which every series must match.
  if (!m_sums.empty()) {
    const double first = average->GetJointSeries(0)->GetDuration();
    for (unsigned j = 0; j < average->GetNumJointSeries(); ++j)
      if (std::fabs(average->GetJointSeries(j)->GetDuration() - first) >
          KestrumObject::GetGlobalTimeStep())
        KestrumObject::SimLogError("0593");
    average->SetSessionDuration(first);
  }
  return average;
}

std::unique_ptr<DataUserStats> JointStatsSpool::Finish(DataUserStats& user,
                                                       std::string& reportXml) {
  user.Finalize();
  reportXml = SimulationReport::UserXml(user);
  return std::unique_ptr<DataUserStats>(sessionsOf(user));
}

const SimulationReport& JointStatsSpool::Summary() {
  if (!m_averaged) m_summary->ComputeAverage();
  m_averaged = true;
  return *m_summary;
}

bool JointStatsSpool::Write(const std::string& file, std::string& reason, const std::string& note) {
  const std::unique_ptr<DataUserStats> averaged = average();
  if (!m_ended) m_packer.End(m_usersEnd);
  m_ended = true;
  errno = 0;
  PackedFile out(file, m_packer.Kind());
  out.Out() << SimulationReport::XmlHead(m_name, m_users + (averaged ? 1 : 0));
  if (m_packer.Kind() == Packing::None) {
    if (!m_spool.CopyTo(out.Out(), reason)) return false;
  } else {
    // The users' frame, as it was packed while they ran.
    std::ostream& packed = out.PackedOut();
    if (!m_spool.CopyTo(packed, reason)) return false;
    packed.write(m_usersEnd.data(), static_cast<std::streamsize>(m_usersEnd.size()));
  }
  if (averaged) out.Out() << SimulationReport::UserXml(*averaged);
  out.Out() << SimulationReport::XmlTail() << note;
  return out.Close(reason);
}

}  // namespace host
