#include "ResultsTable.h"

#include <locale>
#include <sstream>

#include "PopulationShares.h"
#include "Simulation/Reports/DesignReport.h"
#include "Simulation/Reports/ScenarioReport.h"
#include "WholeFile.h"

namespace host {

namespace {

const char* const kTimeLimit = "stopped at the time limit";

void addRow(std::string& table, const std::vector<std::string>& fields) {
  for (std::size_t i = 0; i < fields.size(); ++i) table += (i ? "," : "") + CsvField(fields[i]);
  table += "\r\n";
}

const char* resultText(bool succeeded) { return succeeded ? "succeeded" : "failed"; }

}  // namespace

bool IsPlainNumber(const std::string& text) {
  std::size_t at = text.empty() || (text[0] != '-' && text[0] != '+') ? 0 : 1;
  const auto digits = [&text, &at] {
    const std::size_t from = at;
    while (at < text.size() && text[at] >= '0' && text[at] <= '9') ++at;
    return at - from;
  };
  std::size_t mantissa = digits();
  if (at < text.size() && text[at] == '.') {
    ++at;
    mantissa += digits();
  }
  if (mantissa == 0) return false;
  if (at < text.size() && (text[at] == 'e' || text[at] == 'E')) {
    ++at;
    if (at < text.size() && (text[at] == '-' || text[at] == '+')) ++at;
    if (digits() == 0) return false;
  }
  return at == text.size();
}

std::string CsvField(const std::string& text) {
  // A spreadsheet takes a cell that begins with one of these as a formula: such a cell that is not
  // a number begins with an apostrophe, which makes it text.
  const bool formula = !text.empty() &&
                       std::string("=+-@\t\r").find(text[0]) != std::string::npos &&
                       !IsPlainNumber(text);
  const std::string cell = formula ? "'" + text : text;
  if (cell.find_first_of(",\"\r\n") == std::string::npos) return cell;
  std::string quoted = "\"";
  for (char c : cell) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
  return quoted + "\"";
}

std::string ReportNumber(double value) {
  std::ostringstream text;
  text.imbue(std::locale::classic());
  text << value;
  return text.str();
}

std::string UserFailure(const SimulationCascade::UserOutcome& user) {
  if (user.state == SimulationCascade::Succeeded) return std::string();
  if (!user.reason.empty()) return user.reason;
  if (user.stoppedAtLimit) return kTimeLimit;
  for (const SimulationCascade::TaskOutcome& task : user.tasks)
    if (task.state == SimulationCascade::Failed && !task.reason.empty()) return task.reason;
  return std::string();
}

std::string TaskFailure(const SimulationCascade::UserOutcome& user,
                        const SimulationCascade::TaskOutcome& task) {
  if (task.state == SimulationCascade::Succeeded) return std::string();
  if (!task.reason.empty()) return task.reason;
  if (task.duration < 0.0) return "not started";
  return user.stoppedAtLimit ? kTimeLimit : std::string();
}

bool WriteBatchTable(const std::string& path, const std::string& scenario,
                     const std::vector<SimulationCascade::UserOutcome>& users,
                     std::string& reason) {
  std::string table;
  addRow(table, {"scenario", "task", "user", "result", "time_s", "reason", "users", "share",
                 "ci_low", "ci_high"});
  for (const SimulationCascade::UserOutcome& user : users) {
    const std::string name = SimulationCascade::UserName(user.userModel);
    const bool succeeded = user.state == SimulationCascade::Succeeded;
    addRow(table, {scenario, "", name, resultText(succeeded), ReportNumber(user.duration),
                   UserFailure(user), "", "", "", ""});
    for (const SimulationCascade::TaskOutcome& task : user.tasks)
      addRow(table,
             {scenario, task.id, name, resultText(task.state == SimulationCascade::Succeeded),
              task.duration < 0.0 ? std::string() : ReportNumber(task.duration),
              TaskFailure(user, task), "", "", "", ""});
  }
  // The summary rows, with an empty user: the share who succeeded, then each failure group.
  for (const PartShares& part : PopulationShares(users)) {
    const Share& share = part.succeeded;
    addRow(table, {scenario, part.task, "", "succeeded", "", "", std::to_string(share.successes),
                   ReportNumber(share.share), ReportNumber(share.low), ReportNumber(share.high)});
    for (const FailureGroup& group : part.failures)
      addRow(table, {scenario, part.task, "", "failed", "", group.reason,
                     std::to_string(group.count), ReportNumber(group.share), "", ""});
  }
  return WriteWholeFile(path, table, reason);
}

bool WriteComparisonTable(const std::string& path, const std::vector<ComparedDesign>& designs,
                          std::string& reason) {
  std::string table;
  addRow(table, {"design_report", "scenario", "task", "user", "result", "time_s", "reason"});
  for (const ComparedDesign& design : designs)
    for (unsigned s = 0; s < design.report->GetNumScenarios(); ++s) {
      const ScenarioReport* report = design.report->GetScenarioReport(s);
      const std::string name = report->GetScenarioName();
      const std::size_t slash = name.find('/');
      const std::string scenario = name.substr(0, slash);
      const std::string task = slash == std::string::npos ? std::string() : name.substr(slash + 1);
      for (const std::string& vum : report->GetVUMList()) {
        const bool succeeded = report->HasSucceeded(vum);
        double duration = -1.0;
        report->GetDurationResult(vum, duration);
        addRow(table, {design.path, scenario, task, vum, resultText(succeeded),
                       succeeded ? ReportNumber(duration) : std::string(), ""});
      }
    }
  return WriteWholeFile(path, table, reason);
}

}  // namespace host
