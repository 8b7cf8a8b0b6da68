/*
 * Records how long each VUM took on one scenario and whether it succeeded, in two maps keyed by
 * VUM name. AddDurationResult writes both maps and Clear empties both, so their keys stay the
 * same. The shortest and longest times are worked out on each request, from successful runs only.
 */
#include "Simulation/Reports/ScenarioReport.h"

#include <algorithm>
#include <sstream>

#include "Foundation/KestrumObject.h"

namespace {

// Where the search for the shortest successful run starts; a shortest run this long is none.
const double kNoMinimum = 10000000;

}  // namespace

ScenarioReport::ScenarioReport(const std::string& name, const std::string& description)
    : m_name(name), m_description(description) {}

void ScenarioReport::Clear() {
  m_durations.clear();
  m_successes.clear();
}

bool ScenarioReport::AddDurationResult(const std::string& vum, const double& duration,
                                       bool succeeded) {
  // Tested before writing, because the assignments below would replace an earlier result.
  if (m_durations.count(vum)) KestrumObject::SimLogError("0751");
  m_durations[vum] = duration;
  m_successes[vum] = succeeded;
  return true;
}

bool ScenarioReport::GetDurationResult(const std::string& vum, double& out) const {
  const auto found = m_durations.find(vum);
  // The output is written in either case, so a caller's earlier value does not survive an unknown
  // VUM.
  out = found == m_durations.end() ? -1.0 : found->second;
  return found != m_durations.end();
}

bool ScenarioReport::HasSucceeded(const std::string& vum) const {
  const auto found = m_successes.find(vum);
  return found != m_successes.end() && found->second;
}

std::set<std::string> ScenarioReport::GetVUMList() const {
  std::set<std::string> names;
  for (const auto& entry : m_durations) names.insert(entry.first);
  return names;
}

double ScenarioReport::GetMinDuration() const {
  if (m_durations.empty()) return -1.0;
  double least = kNoMinimum;
  for (const auto& entry : m_durations)
    if (HasSucceeded(entry.first)) least = std::min(least, entry.second);
  return least == kNoMinimum ? -1.0 : least;
}

double ScenarioReport::GetMaxDuration() const {
  if (m_durations.empty()) return -1.0;
  double most = 0.0;
  for (const auto& entry : m_durations)
    if (HasSucceeded(entry.first)) most = std::max(most, entry.second);
  // A maximum still at the starting 0 is answered as -1.
  return most == 0.0 ? -1.0 : most;
}

// Durations print with the stream's default six significant digits, so 12.3456789 appears as
// 12.3457.
std::string ScenarioReport::ToStr(const std::string& prefix) const {
  std::ostringstream out;
  out << prefix << "ScenarioReport:" << m_name << "\n";
  for (const auto& entry : m_durations)
    out << prefix << "\tVUM:" << entry.first << ", Duration:" << entry.second << "\n";
  return out.str();
}
