// vantor-sim --compare: design reports side by side, one column per file.
#include <unistd.h>

#include <algorithm>
#include <iomanip>
#include <iostream>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "CopyPolicy.h"
#include "Foundation/KestrumObject.h"
#include "Simulation/Reports/DesignReport.h"
#include "Simulation/Reports/DesignReporter.h"
#include "Simulation/Reports/ScenarioReport.h"
#include "batch/BatchRun.h"
#include "batch/EndingSignals.h"
#include "cli/HostErrors.h"
#include "cli/HostOutputs.h"
#include "cli/LibraryConsole.h"
#include "outputs/ResultsPage.h"
#include "outputs/ResultsTable.h"
#include "results/ReportedUsers.h"
#include "results/Unpacker.h"
#include "results/WholeFile.h"
#include "sweep/VariantCurves.h"

namespace {

const char* const kNoSuccess = "no user succeeded";

std::string fileName(const std::string& path) { return path.substr(path.find_last_of('/') + 1); }

// One column label per file: its file name, or the path as given where two file names are
// equal; a file given twice gets " (2)", " (3)", ... after its later copies.
std::vector<std::string> columnLabels(const std::vector<std::string>& files) {
  std::vector<std::string> labels;
  for (const std::string& file : files) {
    const std::string name = fileName(file);
    bool shared = false;
    for (const std::string& other : files) shared |= other != file && fileName(other) == name;
    const std::string base = shared ? file : name;
    std::string label = base;
    for (int n = 2; std::find(labels.begin(), labels.end(), label) != labels.end(); ++n)
      label = base + " (" + std::to_string(n) + ")";
    labels.push_back(label);
  }
  return labels;
}

std::string seconds(double value) {
  std::ostringstream text;
  text << std::fixed << std::setprecision(2) << value << " s";
  return text.str();
}

// A fastest or slowest time, or that no user succeeded (-1).
std::string bestTime(double value) { return value < 0.0 ? kNoSuccess : seconds(value); }

void printRow(std::ostream& out, std::size_t width, const std::string& head,
              const std::vector<std::string>& cells, std::size_t cellWidth) {
  out << "  " << std::left << std::setw(static_cast<int>(width)) << head;
  for (const std::string& cell : cells)
    out << "  " << std::setw(static_cast<int>(cellWidth)) << cell;
  out << std::right << "\n";
}

// Per scenario: each user run in every report with one column per report, the fastest and
// slowest success of each report, and the overall ones.
void printSummary(const DesignReporter& reporter, std::ostream& out) {
  std::vector<std::string> labels;
  for (unsigned d = 0; d < reporter.GetNumReports(); ++d)
    labels.push_back(reporter.GetReport(d)->GetDesignName());
  for (const std::string& scenario : reporter.GetScenarioList()) {
    out << "Scenario " << scenario << ":\n";
    const std::set<std::string> users = reporter.GetVUMList(scenario);
    if (users.empty()) {
      out << "  no user was run on it in every report\n";
      continue;
    }
    std::vector<std::vector<std::string>> rows;
    std::vector<std::string> heads;
    for (const std::string& vum : users) {
      heads.push_back(vum);
      rows.emplace_back();
      for (unsigned d = 0; d < reporter.GetNumReports(); ++d) {
        const DesignReport* design = reporter.GetReport(d);
        rows.back().push_back(design->HasSucceeded(scenario, vum)
                                  ? seconds(design->GetDuration(scenario, vum))
                                  : "failed");
      }
    }
    heads.push_back("fastest");
    heads.push_back("slowest");
    rows.emplace_back();
    rows.emplace_back();
    for (unsigned d = 0; d < reporter.GetNumReports(); ++d) {
      rows[rows.size() - 2].push_back(bestTime(reporter.GetReport(d)->GetMinDuration(scenario)));
      rows.back().push_back(bestTime(reporter.GetReport(d)->GetMaxDuration(scenario)));
    }
    std::size_t width = 4, cellWidth = 0;
    for (const std::string& head : heads) width = std::max(width, head.size());
    for (const std::string& label : labels) cellWidth = std::max(cellWidth, label.size());
    for (const auto& row : rows)
      for (const std::string& cell : row) cellWidth = std::max(cellWidth, cell.size());
    std::ostringstream table;
    printRow(table, width, "user", labels, cellWidth);
    for (std::size_t r = 0; r < rows.size(); ++r)
      printRow(table, width, heads[r], rows[r], cellWidth);
    // No blanks at the ends of the lines.
    std::string trimmed;
    std::istringstream lines(table.str());
    for (std::string line; std::getline(lines, line);)
      trimmed += line.substr(0, line.find_last_not_of(' ') + 1) + "\n";
    out << trimmed;
    const double fastest = reporter.GetMinDuration(scenario);
    if (fastest < 0.0)
      out << "  overall: " << kNoSuccess << "\n";
    else
      out << "  overall: fastest " << seconds(fastest) << ", slowest "
          << seconds(reporter.GetMaxDuration(scenario)) << "\n";
  }
}

// The design reports' texts: a packed report (Unpacker.h) is read from its text unpacked into a
// temporary file, through the path the process sees that file's descriptor at; any other through
// its own path. The descriptors close with the object.
class ReportTexts {
 public:
  ReportTexts() = default;
  VANTOR_NO_COPY_NO_MOVE(ReportTexts);
  ~ReportTexts() {
    for (int fd : m_fds) close(fd);
  }
  // The path to read the report at; false, with the reason, for a packed report that cannot be
  // unpacked.
  bool Open(const std::string& file, std::string& path, std::string& why) {
    path = file;
    if (!host::IsPacked(file)) return true;
    const int fd = host::OpenUnpacked(file, why);
    if (fd < 0) return false;
    m_fds.push_back(fd);
    path = "/proc/self/fd/" + std::to_string(fd);
    return true;
  }

 private:
  std::vector<int> m_fds;
};

// Each report's users: those its results name, and the persons it records of them.
std::vector<host::ReportUsers> reportUsers(const std::vector<std::string>& files,
                                           const std::vector<std::string>& labels,
                                           const DesignReporter& reports) {
  std::vector<host::ReportUsers> users(files.size());
  for (std::size_t i = 0; i < files.size(); ++i) {
    users[i].label = labels[i];
    const DesignReport* report = reports.GetReport(static_cast<unsigned>(i));
    std::set<std::string> names;
    for (unsigned s = 0; s < report->GetNumScenarios(); ++s)
      for (const std::string& vum : report->GetScenarioReport(s)->GetVUMList()) names.insert(vum);
    users[i].names.assign(names.begin(), names.end());
    users[i].recorded = host::ReadReportedUsers(files[i], users[i].keys);
  }
  return users;
}

}  // namespace

int CompareDesigns(int argc, char** argv) {
  host::CleanUpOutputOnSignals();
  std::vector<std::string> files;
  bool verbose = false;
  std::string pageFile, tableFile;
  for (int i = 2; i < argc; ++i) {
    const std::string arg = argv[i];
    if (arg == "--verbose")
      verbose = true;
    else if ((arg == "--html" || arg == "--csv") && i + 1 < argc)
      (arg == "--html" ? pageFile : tableFile) = argv[++i];
    else
      files.push_back(arg);
  }
  const bool options = std::none_of(
      files.begin(), files.end(), [](const std::string& f) { return f.compare(0, 2, "--") == 0; });
  if (files.size() < 2 || !options) {
    std::cerr << "usage: vantor-sim --compare design-report design-report [...] [--html file]"
                 " [--csv file] [--verbose]\n";
    return 2;
  }
  // The page and the table overwrite neither a design report read nor each other.
  std::vector<host::RunFile> reads;
  for (const std::string& file : files) reads.push_back({"the design report", file});
  std::vector<host::RunFile> outputs;
  if (!pageFile.empty()) outputs.push_back({"results page", pageFile});
  if (!tableFile.empty()) outputs.push_back({"results table", tableFile});
  std::string refusal = host::OverwriteRefusal(outputs, reads);
  if (refusal.empty()) refusal = host::UnwritableRefusal(outputs);
  if (!refusal.empty()) {
    std::cerr << refusal << std::endl;
    return 2;
  }
  // The library's log stays in its file, but for its warnings about the reports.
  LibraryConsole console(LibraryConsole::Shows::WarningsOnce, "vantor-sim");
  std::ostream out(console.Terminal());
  KestrumObject::Initialize();
  // Each file is read on its own, so that reports of one design name (two runs of one scene)
  // can be compared; the columns are named after the files.
  DesignReporter combined;
  const std::vector<std::string> labels = columnLabels(files);
  std::vector<std::string> designs(files.size());
  ReportTexts texts;
  std::vector<std::string> paths(files.size());
  bool read = true;
  for (std::size_t i = 0; i < files.size(); ++i) {
    host::SetInput(host::InputKind::DesignReport, files[i]);
    std::string damage;
    if (!texts.Open(files[i], paths[i], damage)) {
      std::cerr << "The design report " << files[i] << " cannot be read: " << damage << ".\n";
      read = false;
      continue;
    }
    DesignReporter one;
    if (one.ParseReportFromXml(paths[i]) && one.GetNumReports() == 1) {
      designs[i] = one.GetReport(0u)->GetDesignName();
      combined.AddReport(host::RelabelledReport(*one.GetReport(0u), labels[i]));
      continue;
    }
    const std::string why = host::WhyUnreadable(files[i]);
    std::cerr << "The design report " << files[i] << " cannot be read: "
              << (why.empty() ? "it is not a design report (see Kestrum.log)" : why) << ".\n";
    read = false;
  }
  int status = read ? 0 : 1;
  if (read) {
    for (std::size_t i = 0; i < files.size(); ++i)
      out << "Column " << labels[i] << ": " << files[i] << " (design " << designs[i] << ")\n";
    printSummary(combined, out);
    // The reports as variants of one design run by the same users (those every report holds),
    // each against the first; reports of other users (another population, or one drawn with
    // another seed) are not paired.
    const std::string others = host::OtherUsers(reportUsers(paths, labels, combined));
    if (!others.empty()) {
      out << "The reports were not run by the same users: " << others
          << "; their users are not paired.\n";
    } else {
      std::vector<double> order;
      for (std::size_t i = 0; i < files.size(); ++i) order.push_back(static_cast<double>(i));
      host::PrintVariantCurves(
          host::VariantCurvesOf(combined, labels, order, 0.95),
          {"Accommodated in each design, of the users every report holds (95 % intervals):",
           "no design accommodates", "designs that accommodate", " ", "in", false, ""},
          out);
    }
    if (verbose)
      for (unsigned d = 0; d < combined.GetNumReports(); ++d) out << combined.GetReport(d)->ToStr();
    std::vector<host::ComparedDesign> compared;
    for (std::size_t i = 0; i < files.size(); ++i)
      compared.push_back(
          {files[i], labels[i], designs[i], combined.GetReport(static_cast<unsigned>(i))});
    std::vector<host::LateOutput> late;
    if (!pageFile.empty())
      late.push_back({"results page", pageFile, [&](std::string& reason) {
                        return host::WriteWholeFile(pageFile, host::ComparisonPage(compared),
                                                    reason);
                      }});
    if (!tableFile.empty())
      late.push_back({"results table", tableFile, [&](std::string& reason) {
                        return host::WriteComparisonTable(tableFile, compared, reason);
                      }});
    status = host::WriteLateOutputs(late, reads, out, std::cerr);
  }
  KestrumObject::EndSimulation();
  return status;
}
