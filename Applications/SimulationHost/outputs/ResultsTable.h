#pragma once
// The results of a batch run, or of design reports compared, as a table for spreadsheets and
// data-frame tools: a CSV file as RFC 4180 has it (CRLF line ends; a field holding a comma, a
// quote, CR or LF is quoted, its quotes doubled), UTF-8, one header row. A name or reason that a
// spreadsheet would take as a formula is written as text (CsvField).
//
//   batch:
//   [variant,]scenario,task,user,result,time_s,reason,users,share,ci_low,ci_high,grouping,group,
//            group_users,capability,sex,age,stature_m,mass_kg,mobility_aid,on_toes,population,
//            population_size,population_seed,person_index[,one column per drawn value]
//   compare: design_report,scenario,task,user,result,time_s,reason
//
// One row per user and task: first the scenario as a whole (an empty task), then each task of the
// scenario. `result` is "succeeded" or "failed"; `time_s` the simulated seconds written as the
// design report writes them (the time a failed task ran until it failed; empty for a task that
// never started, and for a failure a design report holds, which keeps no time); `reason` why the
// task or the user failed, as the terminal gives it ("not started" for a task that never
// started). The compared table names the design report of each row by its path as given, and has
// no reasons (a design report keeps none). Raises no numbered message.
//
// On a user's rows the batch table's fields from `users` to `capability` are empty, and the
// person's fields are those its user-model file gives, as the user's run read it (PersonRecord.h;
// empty where it gives none, as for the bundled users): sex ("female", "male"), age in whole years,
// stature in metres, mass in kilograms, the mobility aid ("none", "cane", "walker", "manual
// wheelchair", "powered wheelchair"; "none" too where the model names none, as for the bundled
// users), the population it was drawn from with its size and seed and the person's index in it, and
// one column per value the population drew (named after the draw, in the order the users first give
// them; the value as written, in the unit Data/README.md gives for it). Between the mobility aid
// and the population, `on_toes` says whether the human rose on the toes to reach ("yes" or "no"):
// on a task's row in that task, on the scenario's row in any of its tasks.
//
// Summary rows follow them, each with an empty `user` and empty person fields, from the batch's
// analysis (BatchAnalysis.h): per part (the scenario as a whole, then each task) one row `result`
// "succeeded" with the number of users who succeeded in `users`, their `share` of all the batch's
// users (0 to 1) and its 95 % Wilson interval `ci_low` to `ci_high`; then one row per failure
// group, largest first, `result` "failed" with the group's `reason`, its number of users and its
// share (no interval); a part's row "succeeded" with an empty user is its only one. Then per
// part one row per group of users (by sex, age band, fifth of stature and mobility aid, where the
// users give them; Groups.h): `result` "succeeded in group", `grouping` and `group` naming it,
// `group_users` its users, `users` those of them who succeeded, `share` of the group with its
// interval. Then per part one row per capability and one for "any" (Exclusion.h): `result`
// "excluded", `capability` naming it, the users it excluded in `users`, their share of all the
// batch's users with its interval; and, where there are any, the users counted apart
// ("run ended", "no reason recorded", "reason naming no capability") with their share. `time_s`
// is empty on summary rows. Shares are written as the design report writes numbers (six
// significant digits).
#include <string>
#include <vector>

#include "Simulation/SimulationCascade.h"
#include "UserResults.h"

class DesignReport;

namespace host {

struct BatchAnalysis;

// A design report read for a comparison: its path as given, its column label, the design name it
// holds, its content.
struct ComparedDesign {
  std::string path;
  std::string label;
  std::string design;
  const DesignReport* report;
};

// Whether the text is a number in plain decimal form ("-1.5", "+2", "3e-4"), as ReportNumber writes
// finite numbers.
bool IsPlainNumber(const std::string& text);
// The text as one CSV field, first made printable UTF-8 (PrintableText: "caf\xe9" for a
// byte of another encoding), then quoted, its quotes doubled, when it holds a comma, a quote or LF.
// A text that a spreadsheet would take as a formula (it begins with "=", "+", "-", "@", a tab or
// CR) and that is not a plain number begins with an apostrophe ("'=SUM(A1)"); "-1.5" stays a
// number.
std::string CsvField(const std::string& text);
// A time as the design report writes it (the shortest of six significant digits, "1.515").
std::string ReportNumber(double value);
// Why the user failed, as the terminal gives it: the user's own reason, the time limit that
// stopped it, or the first failed task's reason; empty for a user that succeeded.
std::string UserFailure(const SimulationCascade::UserOutcome& user);
// Why the task failed: its reason, "not started", or the time limit; empty when it succeeded.
std::string TaskFailure(const SimulationCascade::UserOutcome& user,
                        const SimulationCascade::TaskOutcome& task);

// Each writes the whole file; false, with the reason, when it cannot be opened or the text did not
// reach it.
// `variant`: for a variant of a design sweep, what the sweep varies and this variant's value
// ("wallShelf@posAbs.z=2.1"), written in a first column `variant` on every row; empty: no such
// column.
// The batch table is written a row at a time, each user's rows from its outcome as the users
// come (`users`, in the batch's order), the summary rows from their analysis (AnalyseBatch of the
// same outcomes).
bool WriteBatchTable(const std::string& path, const std::string& scenario,
                     const std::vector<SimulationCascade::UserOutcome>& users,
                     const BatchAnalysis& analysis, std::string& reason,
                     const std::string& variant = std::string());
bool WriteComparisonTable(const std::string& path, const std::vector<ComparedDesign>& designs,
                          std::string& reason);

}  // namespace host
