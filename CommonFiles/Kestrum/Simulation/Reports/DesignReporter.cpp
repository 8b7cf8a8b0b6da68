/*
 * Reads design reports from XML and compares them across designs. A file is first built into a
 * separate DesignReport and joins m_reports and m_byName only once it is complete and its name is
 * free, so a rejected file leaves the held reports as they were. The comparisons then walk
 * m_reports and ask each design about one scenario, using -1 as the mark for no successful run.
 */
#include "Simulation/Reports/DesignReporter.h"

#include <algorithm>
#include <iterator>
#include <memory>

#include <xercesc/dom/DOM.hpp>
#include <xercesc/parsers/XercesDOMParser.hpp>

#include "Foundation/KestrumObject.h"
#include "Foundation/SimXml.h"
#include "Simulation/Reports/DesignReport.h"
#include "Simulation/Reports/ScenarioReport.h"

namespace {

// The results of one ScenarioReport element into the report. A VUM given twice keeps its first
// result.
void readResults(xercesc::DOMElement* element, ScenarioReport& report) {
  for (xercesc::DOMElement* result : SimXml::GetSubElements(element, "Result")) {
    const std::string vum = SimXml::GetElementAttribute(result, "VUM");
    double ignored = 0;
    // Serves only as a test for presence; the value is ignored. Without it a repeated VUM would
    // reach AddDurationResult, where a repeat is fatal.
    if (report.GetDurationResult(vum, ignored)) {
      KestrumObject::SimLogWarning("0757: The scenario \"" + report.GetScenarioName() +
                                   "\" repeats the VUM \"" + vum + "\"; the repeat is skipped.");
      continue;
    }
    const std::string duration = SimXml::GetElementAttribute(result, "duration");
    // The attribute holds either the word "Failed" or a number: "Failed" is stored as -1 without
    // success, "12.5" as 12.5 with success.
    if (duration == "Failed")
      report.AddDurationResult(vum, -1.0, false);
    else
      report.AddDurationResult(vum, SimXml::ParseDoubleOf(result, "duration", duration), true);
  }
}

}  // namespace

DesignReporter::~DesignReporter() { Clear(); }

void DesignReporter::Clear() {
  for (DesignReport* report : m_reports) delete report;
  m_reports.clear();
  m_byName.clear();
}

DesignReport* DesignReporter::GetReport(const unsigned int& index) const {
  return index < m_reports.size() ? m_reports[index] : nullptr;
}

DesignReport* DesignReporter::GetReport(const std::string& name) const {
  const auto found = m_byName.find(name);
  return found == m_byName.end() ? nullptr : found->second;
}

// On refusal nothing is stored or deleted, so ownership passes only when true is returned.
bool DesignReporter::AddReport(DesignReport* report) {
  if (m_byName.count(report->GetDesignName())) {
    KestrumObject::SimLogWarning("0749");
    return false;
  }
  m_reports.push_back(report);
  m_byName[report->GetDesignName()] = report;
  return true;
}

bool DesignReporter::ParseReportFromXml(const std::string& path) {
  KestrumObject::SimLog("Parsing design report file \"" + path + "\"...");
  // Xerces has to be initialised before a parser is constructed. The parser owns the document, so
  // root and the elements below it are valid only while the parser lives.
  SimXml::InitializeXml();
  xercesc::XercesDOMParser parser;
  xercesc::DOMElement* root = SimXml::GetXmlFileRootElement(parser, path, 0);
  if (!root) {
    KestrumObject::SimLogWarning("0752: Could not parse file!");
    return false;
  }
  if (SimXml::GetNodeName(root) != "DesignReport") {
    KestrumObject::SimLogWarning("0753: \"DesignReport\" element not found in xml file!");
    return false;
  }
  std::unique_ptr<DesignReport> design(new DesignReport(SimXml::GetElementAttribute(root, "name")));
  bool good = true;
  for (xercesc::DOMElement* element : SimXml::GetSubElements(root, "ScenarioReport")) {
    const std::string name = SimXml::GetElementAttribute(element, "name");
    // Checked here because AddScenarioReport treats a repeated name as fatal, while a bad file
    // should only cost a warning.
    if (design->GetScenarioReport(name)) {
      KestrumObject::SimLogWarning("0756");
      good = false;
      break;
    }
    ScenarioReport* scenario =
        new ScenarioReport(name, SimXml::GetElementAttribute(element, "description"));
    // Handed over before its results are read, so the design already owns the scenario if reading
    // them ends in an exception.
    design->AddScenarioReport(scenario);
    readResults(element, *scenario);
  }
  // Tested before the release below: AddReport does not take a report it refuses, and after the
  // release nobody would free it.
  if (m_byName.count(design->GetDesignName())) {
    KestrumObject::SimLogWarning("0749");
    good = false;
  }
  if (!good) {
    KestrumObject::SimLogWarning("0755");
    return false;
  }
  AddReport(design.release());
  KestrumObject::SimLog(" Completed!\n");
  return true;
}

std::set<std::string> DesignReporter::GetScenarioList() const {
  std::set<std::string> names;
  for (const DesignReport* report : m_reports)
    for (unsigned i = 0; i < report->GetNumScenarios(); ++i)
      names.insert(report->GetScenarioReport(i)->GetScenarioName());
  return names;
}

std::set<std::string> DesignReporter::GetVUMList(const std::string& scenario) const {
  std::set<std::string> common;
  for (std::size_t r = 0; r < m_reports.size(); ++r) {
    if (!m_reports[r]->GetScenarioReport(scenario)) return std::set<std::string>();
    const std::set<std::string> own = m_reports[r]->GetVUMList(scenario);
    // The first design seeds the set, since intersecting with an empty one would stay empty.
    // Designs with {A, B} and {B, C} leave {B}. A VUM whose run failed counts as well.
    if (r == 0) {
      common = own;
      continue;
    }
    std::set<std::string> both;
    std::set_intersection(common.begin(), common.end(), own.begin(), own.end(),
                          std::inserter(both, both.begin()));
    common.swap(both);
  }
  return common;
}

double DesignReporter::GetMinDuration(const std::string& scenario) const {
  double least = -1.0;
  for (const DesignReport* report : m_reports) {
    if (!report->GetScenarioReport(scenario)) continue;
    const double own = report->GetMinDuration(scenario);
    // A design without a successful run answers -1 and must not win as the smallest: answers of
    // -1, 12 and 9 give 9.
    if (own != -1.0 && (least == -1.0 || own < least)) least = own;
  }
  return least;
}

double DesignReporter::GetMaxDuration(const std::string& scenario) const {
  double most = -1.0;
  for (const DesignReport* report : m_reports) {
    if (!report->GetScenarioReport(scenario)) continue;
    const double own = report->GetMaxDuration(scenario);
    if (own != -1.0 && (most == -1.0 || own > most)) most = own;
  }
  return most;
}
