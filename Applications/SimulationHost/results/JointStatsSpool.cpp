#include "results/JointStatsSpool.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "Body/DataJointStatsSeries.h"
#include "Foundation/KestrumObject.h"
#include "Groups.h"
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

double JointEffort::Sum::Mean() const {
  return users > 0 ? total / static_cast<double>(users) : std::nan("");
}

JointStatsSpool::JointStatsSpool(const std::string& reportName, Packing packing)
    : m_name(reportName), m_packer(packing) {
  m_effort.groups.push_back({});
}

bool JointStatsSpool::Ready(std::string& reason) const { return m_spool.Ready(reason); }

void JointStatsSpool::Add(std::unique_ptr<DataUserStats> user, const UserModelPerson& person) {
  std::string reportXml;
  std::unique_ptr<DataUserStats> sessions = Finish(*user, reportXml);
  user.reset();
  AddFinished(std::move(sessions), reportXml, person);
}

void JointStatsSpool::AddFinished(std::unique_ptr<DataUserStats> sessions,
                                  const std::string& reportXml, const UserModelPerson& person) {
  if (m_packer.Kind() == Packing::None) {
    m_spool.Append(reportXml);
  } else {
    std::string packed;
    m_packer.Add(reportXml, packed);
    if (!packed.empty()) m_spool.Append(packed);
  }
  fold(*sessions);
  foldEffort(*sessions, person);
}

void JointStatsSpool::foldEffort(const DataUserStats& sessions, const UserModelPerson& person) {
  // The person as the groups know it.
  populations::PersonRecord record;
  record.sex = person.GetValues().sex;
  record.age = person.GetValues().age;
  record.mobilityAid = person.GetValues().mobilityAid;
  std::vector<std::size_t> places{0};
  for (const auto& group : populations::PersonGroups(record)) {
    std::size_t g = 1;
    while (g < m_effort.groups.size() &&
           (m_effort.groups[g].grouping != group.first || m_effort.groups[g].label != group.second))
      ++g;
    if (g == m_effort.groups.size())
      m_effort.groups.push_back({group.first, group.second, 0, {}, {}});
    places.push_back(g);
  }
  for (const std::size_t g : places) ++m_effort.groups[g].users;
  // A joint the user gives twice counts once, with its first series.
  std::vector<bool> counted(m_effort.joints.size() + sessions.GetNumJointSeries(), false);
  for (unsigned j = 0; j < sessions.GetNumJointSeries(); ++j) {
    const DataJointStatsSeries& series = *sessions.GetJointSeries(j);
    const auto place = m_jointPlaces.emplace(series.GetName(), m_effort.joints.size());
    if (place.second) m_effort.joints.push_back(series.GetName());
    const std::size_t at = place.first->second;
    if (counted[at]) continue;
    counted[at] = true;
    const double torque = series.GetSessionStat(DataJointStatsSeries::MeanTorque);
    const double comfort = series.GetSessionStat(DataJointStatsSeries::ComfortFactor);
    for (const std::size_t g : places) {
      JointEffort::Group& group = m_effort.groups[g];
      if (group.torque.size() <= at) {
        group.torque.resize(at + 1);
        group.comfort.resize(at + 1);
      }
      if (std::isfinite(torque)) {
        ++group.torque[at].users;
        group.torque[at].total += torque;
      }
      if (std::isfinite(comfort)) {
        ++group.comfort[at].users;
        group.comfort[at].total += comfort;
      }
    }
  }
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
