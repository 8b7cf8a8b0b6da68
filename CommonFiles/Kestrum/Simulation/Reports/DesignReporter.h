#pragma once
// The design reports of several designs, read from their XML files, and the comparisons across
// them: which scenarios occur, which virtual user models were run on a scenario in every design,
// and the fastest and slowest successful completion of a scenario.
//
// Ownership: the reporter owns the reports it took and deletes them in Clear and its destructor;
// it is not copied (copies would delete the same reports).
//
// Numbered messages (warnings; the reporter stays unchanged and the call returns false unless
// said otherwise): "0749" (a design of that name is already held), "0752: Could not parse
// file!", "0753" (the root is not a "DesignReport" element), "0755" (the report just read is
// discarded), "0756" (the file repeats a scenario name), "0757" (a scenario repeats a VUM: the
// repeat is skipped and the report kept). Fatal: "0754" (a counted scenario element cannot be
// fetched).
#include <map>
#include <set>
#include <string>
#include <vector>

#include "CopyPolicy.h"

class DesignReport;

class DesignReporter {
 public:
  DesignReporter() = default;
  // Owns its reports: a copy would delete them twice.
  VANTOR_NO_COPY_NO_MOVE(DesignReporter);
  ~DesignReporter();

  unsigned GetNumReports() const { return static_cast<unsigned>(m_reports.size()); }
  // Null for a position out of range or an unknown design name.
  DesignReport* GetReport(const unsigned int& index) const;
  DesignReport* GetReport(const std::string& name) const;
  // Deletes every report.
  void Clear();
  // Takes the report; false (and "0749") when a design of its name is held: the caller keeps it.
  bool AddReport(DesignReport* report);
  // Reads a design report file and adds its report.
  bool ParseReportFromXml(const std::string& path);

  std::set<std::string> GetScenarioList() const;
  // The VUMs that ran the scenario in every design; empty when some design lacks it.
  std::set<std::string> GetVUMList(const std::string& scenario) const;
  // Over the designs that have the scenario: the shortest and the longest successful run, -1
  // when there is none.
  double GetMinDuration(const std::string& scenario) const;
  double GetMaxDuration(const std::string& scenario) const;

 private:
  std::vector<DesignReport*> m_reports;
  std::map<std::string, DesignReport*> m_byName;
};
