#include "outputs/ResultsTable.h"

#include <algorithm>
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <fstream>
#include <locale>
#include <sstream>

#include "Exclusion.h"
#include "Foundation/PrintableText.h"
#include "Groups.h"
#include "Simulation/Reports/DesignReport.h"
#include "Simulation/Reports/ScenarioReport.h"
#include "outputs/BatchAnalysis.h"
#include "outputs/PopulationShares.h"
#include "results/WholeFile.h"

namespace host {

namespace {

const char* const kTimeLimit = "stopped at the time limit";

void addRow(std::string& table, const std::vector<std::string>& fields) {
  for (std::size_t i = 0; i < fields.size(); ++i) table += (i ? "," : "") + CsvField(fields[i]);
  table += "\r\n";
}

const char* resultText(bool succeeded) { return succeeded ? "succeeded" : "failed"; }

// The column of `on_toes` in the batch table (without a variant): after the person's mobility
// aid.
const std::ptrdiff_t kOnToesColumn = 19;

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

std::string CsvField(const std::string& given) {
  // Bytes of another encoding and control characters as the terminal shows them: the table is
  // UTF-8 throughout, as readers of CSV expect.
  const std::string text = PrintableText(given);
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

namespace {

// The person's columns: sex, age, stature, mass, mobility aid ("none" where the model names
// none), the population, then one per draw name.
std::vector<std::string> personFields(const populations::PersonRecord& person,
                                      const std::vector<std::string>& draws) {
  std::vector<std::string> fields = {
      person.sex,
      person.HasAge() ? std::to_string(person.age) : "",
      person.HasStature() ? ReportNumber(person.stature) : "",
      person.HasMass() ? ReportNumber(person.mass) : "",
      person.MobilityAidText(),
      person.population,
      person.populationSize > 0 ? std::to_string(person.populationSize) : "",
      person.populationSeed >= 0 ? std::to_string(person.populationSeed) : "",
      person.index > 0 ? std::to_string(person.index) : ""};
  for (const std::string& name : draws) {
    std::string value;
    for (const populations::Draw& draw : person.draws)
      if (draw.name == name) {
        value = draw.value;
        break;
      }
    fields.push_back(value);
  }
  return fields;
}

// A summary row: the fields up to ci_high, the grouping, group, group_users and capability, and
// the person's columns left empty.
std::vector<std::string> summaryRow(std::vector<std::string> fields, std::size_t width) {
  fields.resize(width);
  return fields;
}

std::vector<std::string> shareFields(const std::string& scenario, const std::string& task,
                                     const char* result, const Share& share) {
  return {scenario,
          task,
          "",
          result,
          "",
          "",
          std::to_string(share.successes),
          ReportNumber(share.share),
          ReportNumber(share.low),
          ReportNumber(share.high)};
}

}  // namespace

namespace {

// The batch table's rows, written to `out` one at a time: each user's made from its outcome as
// it comes, so that no user's rows are kept.
void writeBatchTable(std::ostream& out, const std::string& scenario,
                     const std::vector<SimulationCascade::UserOutcome>& users,
                     const BatchAnalysis& analysis, const std::string& variant) {
  const std::vector<std::string>& draws = analysis.draws;
  std::vector<std::string> header = {"scenario",
                                     "task",
                                     "user",
                                     "result",
                                     "time_s",
                                     "reason",
                                     "users",
                                     "share",
                                     "ci_low",
                                     "ci_high",
                                     "grouping",
                                     "group",
                                     "group_users",
                                     "capability",
                                     "sex",
                                     "age",
                                     "stature_m",
                                     "mass_kg",
                                     "mobility_aid",
                                     "on_toes",
                                     "population",
                                     "population_size",
                                     "population_seed",
                                     "person_index"};
  header.insert(header.end(), draws.begin(), draws.end());
  const std::size_t width = header.size();
  std::string row;
  const auto writeRow = [&out, &row](const std::vector<std::string>& fields) {
    row.clear();
    host::addRow(row, fields);
    out << row;
  };
  // A variant's table names its variant first on every row.
  const auto variantRow = [&variant, &writeRow](std::vector<std::string> fields) {
    if (!variant.empty()) fields.insert(fields.begin(), variant);
    writeRow(fields);
  };
  if (!variant.empty()) header.insert(header.begin(), "variant");
  writeRow(header);
  for (const SimulationCascade::UserOutcome& outcome : users) {
    const populations::UserResult user = PopulationResult(outcome);
    const std::vector<std::string> person = personFields(user.person, draws);
    // Whether the human rose on the toes to reach: in the task, or in any task of the scenario.
    const auto userRow = [&](std::vector<std::string> fields, bool onToes) {
      fields.resize(14);
      fields.insert(fields.end(), person.begin(), person.end());
      fields.insert(fields.begin() + kOnToesColumn, onToes ? "yes" : "no");
      variantRow(fields);
    };
    bool anyOnToes = false;
    for (const SimulationCascade::TaskOutcome& task : outcome.tasks) anyOnToes |= task.onToes;
    userRow({scenario, "", user.name, resultText(user.succeeded), ReportNumber(user.seconds),
             user.reason},
            anyOnToes);
    for (std::size_t t = 0; t < user.tasks.size(); ++t) {
      const populations::TaskResult& task = user.tasks[t];
      userRow({scenario, task.id, user.name, resultText(task.succeeded),
               task.seconds < 0.0 ? std::string() : ReportNumber(task.seconds), task.reason},
              t < outcome.tasks.size() && outcome.tasks[t].onToes);
    }
  }
  // The summary rows, with an empty user: the share who succeeded, then each failure group.
  for (const PartShares& part : analysis.shares) {
    variantRow(summaryRow(shareFields(scenario, part.task, "succeeded", part.succeeded), width));
    for (const FailureGroup& group : part.failures)
      variantRow(summaryRow({scenario, part.task, "", "failed", "", group.reason,
                             std::to_string(group.count), ReportNumber(group.share)},
                            width));
  }
  // Each group's share who succeeded, on the scale of the group's users: rows of a result of
  // their own, so that a part's row "succeeded" with an empty user stays its only one.
  for (const populations::PartGroups& part : analysis.groups)
    for (const populations::GroupShare& group : part.groups) {
      std::vector<std::string> fields =
          shareFields(scenario, part.task, "succeeded in group", group.succeeded);
      fields.insert(fields.end(),
                    {group.grouping, group.label, std::to_string(group.succeeded.users)});
      variantRow(summaryRow(fields, width));
    }
  // The users excluded per capability and by any, then those counted apart.
  const double all = static_cast<double>(users.size());
  for (const populations::PartExclusion& part : analysis.exclusion) {
    const auto excluded = [&](const std::string& capability, const Share& share) {
      std::vector<std::string> fields = shareFields(scenario, part.task, "excluded", share);
      fields.insert(fields.end(), {"", "", "", capability});
      variantRow(summaryRow(fields, width));
    };
    for (int c = 0; c < populations::kCapabilities; ++c)
      excluded(populations::CauseName(static_cast<populations::Cause>(c)), part.byCapability[c]);
    excluded("any", part.any);
    const std::pair<const char*, long> apart[] = {
        {"run ended", part.runEnded},
        {"no reason recorded", part.notRecorded},
        {"reason naming no capability", part.unattributed}};
    for (const auto& count : apart)
      if (count.second > 0)
        variantRow(
            summaryRow({scenario, part.task, "", "excluded", "", "", std::to_string(count.second),
                        ReportNumber(static_cast<double>(count.second) / all), "", "", "", "", "",
                        count.first},
                       width));
  }
}

}  // namespace

bool WriteBatchTable(const std::string& path, const std::string& scenario,
                     const std::vector<SimulationCascade::UserOutcome>& users,
                     const BatchAnalysis& analysis, std::string& reason,
                     const std::string& variant) {
  return WriteWhole(
      path,
      [&](const std::string& file, std::string& why) {
        errno = 0;
        std::ofstream out(file.c_str(), std::ios::out | std::ios::trunc | std::ios::binary);
        if (out) {
          writeBatchTable(out, scenario, users, analysis, variant);
          // A full disk shows only when the buffered text is written out.
          out.close();
          if (!out.fail()) return true;
        }
        why = errno ? std::strerror(errno) : "the text did not reach the file";
        return false;
      },
      reason);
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
