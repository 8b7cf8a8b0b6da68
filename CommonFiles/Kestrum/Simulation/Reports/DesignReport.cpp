/*
 * Keeps the scenario reports of one design in two views: a vector that owns them and fixes their
 * order, and a map from scenario name to the same pointers. AddScenarioReport fills both and Clear
 * empties both, so they always hold the same reports. The queries find the report by name and pass
 * the question on to it.
 */
#include "Simulation/Reports/DesignReport.h"

#include <memory>

#include "Foundation/KestrumObject.h"
#include "Simulation/Reports/ScenarioReport.h"

DesignReport::DesignReport(const std::string& name) : m_name(name) {}

DesignReport::~DesignReport() { Clear(); }

void DesignReport::Clear() {
  for (ScenarioReport* report : m_scenarios) delete report;
  m_scenarios.clear();
  // The map holds the pointers just deleted, so it must be emptied together with the vector.
  m_byName.clear();
}

ScenarioReport* DesignReport::GetScenarioReport(const unsigned int& index) const {
  return index < m_scenarios.size() ? m_scenarios[index] : nullptr;
}

ScenarioReport* DesignReport::GetScenarioReport(const std::string& name) const {
  const auto found = m_byName.find(name);
  return found == m_byName.end() ? nullptr : found->second;
}

bool DesignReport::AddScenarioReport(ScenarioReport* report) {
  // Taken before the check: a refused report is freed when the fatal handler returns by throwing.
  std::unique_ptr<ScenarioReport> taken(report);
  if (m_byName.count(report->GetScenarioName())) KestrumObject::SimLogError("0750");
  m_scenarios.push_back(taken.release());
  // The raw pointer is still valid after the release, since the vector now owns the report.
  m_byName[report->GetScenarioName()] = report;
  return true;
}

std::set<std::string> DesignReport::GetVUMList(const std::string& scenario) const {
  const ScenarioReport* report = GetScenarioReport(scenario);
  return report ? report->GetVUMList() : std::set<std::string>();
}

// An answer of -1 has two causes: the scenario is not reported, or it has no successful run.
double DesignReport::GetMinDuration(const std::string& scenario) const {
  const ScenarioReport* report = GetScenarioReport(scenario);
  return report ? report->GetMinDuration() : -1.0;
}

double DesignReport::GetMaxDuration(const std::string& scenario) const {
  const ScenarioReport* report = GetScenarioReport(scenario);
  return report ? report->GetMaxDuration() : -1.0;
}

double DesignReport::GetDuration(const std::string& scenario, const std::string& vum) const {
  // GetDurationResult itself writes -1 for an unknown VUM, so its return value is not needed here.
  double duration = -1.0;
  if (const ScenarioReport* report = GetScenarioReport(scenario))
    report->GetDurationResult(vum, duration);
  return duration;
}

bool DesignReport::HasSucceeded(const std::string& scenario, const std::string& vum) const {
  const ScenarioReport* report = GetScenarioReport(scenario);
  return report && report->HasSucceeded(vum);
}

std::string DesignReport::GetScenarioDescription(const std::string& scenario) const {
  const ScenarioReport* report = GetScenarioReport(scenario);
  return report ? report->GetScenarioDescription() : std::string();
}

// Design "A" with scenario "S" and a run of 12.5 by "V" gives the lines "DesignReport:A",
// "ScenarioReport:S" after one tab, and "VUM:V, Duration:12.5" after two.
std::string DesignReport::ToStr() const {
  std::string text = "DesignReport:" + m_name + "\n";
  for (const ScenarioReport* report : m_scenarios) text += report->ToStr("\t");
  return text;
}
