#pragma once
// The results of one scenario in one design: per virtual user model (VUM) the time it needed, or
// that it failed. A plain value, copied member-wise.
//
// Numbered messages: AddDurationResult is fatal "0751" for a VUM already present.
#include <map>
#include <set>
#include <string>

#include "CopyPolicy.h"

class ScenarioReport {
 public:
  ScenarioReport(const std::string& name, const std::string& description);
  VANTOR_DEFAULT_COPY_AND_MOVE(ScenarioReport);

  const std::string& GetScenarioName() const { return m_name; }
  const std::string& GetScenarioDescription() const { return m_description; }
  // Forgets every result.
  void Clear();

  // Records the VUM's duration in seconds (-1 for a failed run) and whether it succeeded.
  bool AddDurationResult(const std::string& vum, const double& duration, bool succeeded);
  // True and the duration; false and -1 for a VUM without a result.
  bool GetDurationResult(const std::string& vum, double& out) const;
  // False for a VUM without a result.
  bool HasSucceeded(const std::string& vum) const;
  std::set<std::string> GetVUMList() const;
  // The shortest and the longest successful run; -1 when there is none (a longest of 0 counts as
  // none).
  double GetMinDuration() const;
  double GetMaxDuration() const;
  // The scenario's line and one line per VUM in name order, each starting with the prefix.
  std::string ToStr(const std::string& prefix) const;

 private:
  std::string m_name;
  std::string m_description;
  std::map<std::string, double> m_durations;
  std::map<std::string, bool> m_successes;
};
