#pragma once
// The simulation results of one design: one ScenarioReport per scenario, in the order added, with
// look-ups by scenario name that answer -1, false or empty for a scenario or VUM not reported.
//
// Ownership: the design report owns its scenario reports (a refused one too) and deletes them in
// Clear and its destructor; it is not copied (copies would delete the same reports).
//
// Numbered messages: AddScenarioReport is fatal "0750" for a scenario name already present.
#include <map>
#include <set>
#include <string>
#include <vector>

#include "CopyPolicy.h"

class ScenarioReport;

class DesignReport {
 public:
  explicit DesignReport(const std::string& name);
  // Owns its scenario reports: a copy would delete them twice.
  VANTOR_NO_COPY_NO_MOVE(DesignReport);
  ~DesignReport();

  const std::string& GetDesignName() const { return m_name; }
  unsigned GetNumScenarios() const { return static_cast<unsigned>(m_scenarios.size()); }
  // Null for a position out of range or an unknown name.
  ScenarioReport* GetScenarioReport(const unsigned int& index) const;
  ScenarioReport* GetScenarioReport(const std::string& name) const;
  // Deletes every scenario report.
  void Clear();
  // Takes the report.
  bool AddScenarioReport(ScenarioReport* report);

  std::set<std::string> GetVUMList(const std::string& scenario) const;
  double GetMinDuration(const std::string& scenario) const;
  double GetMaxDuration(const std::string& scenario) const;
  double GetDuration(const std::string& scenario, const std::string& vum) const;
  bool HasSucceeded(const std::string& scenario, const std::string& vum) const;
  std::string GetScenarioDescription(const std::string& scenario) const;
  // "DesignReport:" and the name, then each scenario report indented by one tab.
  std::string ToStr() const;

 private:
  std::string m_name;
  std::vector<ScenarioReport*> m_scenarios;
  std::map<std::string, ScenarioReport*> m_byName;
};
