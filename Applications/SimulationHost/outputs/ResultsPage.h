#pragma once
// outputs/: what a batch shows of its results.
//   BatchAnalysis     a batch's analysis, made once from its users' results for the three below
//   ResultsPage       the results page (this file)
//   ResultsTable      the results table (CSV)
//   PopulationShares  the terminal's last lines
//   DesignComparison  design reports compared (vantor-sim --compare)
//
// The results of a batch run, or of design reports compared, as one HTML page a person takes in
// at a glance: self-contained (inline CSS, bars and heat-map cells drawn by CSS, no script, no
// outside resource), readable printed (a print style sheet keeps the colours), and the same byte
// for byte for the same results (no clock time; numbers in fixed formats, the locale aside).
// Every text that comes from a file or the command line (user, scene, scenario, task and design
// names, reasons, paths) goes through EscapeHtml.
//
// The batch page: the scene, scenario, design name, level, collision avoidance and seed; the note
// of a batch that stopped; per part (the scenario as a whole, then each task) the users' times
// counted in 20 even spans (succeeded and failed apart); heat maps of groups of users by joints
// of each joint's session mean torque and comfort factor averaged over the group's users (every
// user, then by sex, age band and mobility aid; the torque map left out when every torque is 0,
// as at the kinematic level), and each group's three least comfortable joints (lowest comfort
// factor); when the user models give them, the population and who the users are, and per part
// the share who succeeded by sex, age band and fifth of stature; and the users excluded by
// capability (CommonFiles/Populations). It is drawn from aggregates alone, so that its size does
// not grow with the users: each user's rows are in the table (--csv) and the reports.
// The comparison page: per scenario, each user's time in each design side by side, the users
// whose success differs between the designs first.
//
// The numbers behind each chart stay on its elements for tools (`data-seconds`, `data-value`,
// written as the reports write them). Raises no numbered message.
#include <string>
#include <vector>

#include "Simulation/SimulationCascade.h"
#include "outputs/ResultsTable.h"
#include "results/JointStatsSpool.h"

namespace host {

struct BatchAnalysis;

// The text made printable UTF-8 (PrintableText: "caf\xe9" for a byte of another
// encoding), with &, <, >, " and ' replaced by their character references: safe in element text
// and in quoted attribute values.
std::string EscapeHtml(const std::string& text);

// What the batch page names about the run.
struct BatchFacts {
  std::string scene;
  std::string scenario;
  std::string designName;
  int level = 1;
  bool avoidance = false;
  unsigned long seed = 0;
  // Why the batch stopped early; empty when every user ran.
  std::string note;
};

// The batch page of the users' outcomes, their analysis (AnalyseBatch of the same outcomes) and
// their joint effort (JointStatsSpool::Effort of the same users).
std::string BatchPage(const BatchFacts& facts, const JointEffort& effort,
                      const std::vector<SimulationCascade::UserOutcome>& users,
                      const BatchAnalysis& analysis);
// The comparison page of the design reports, in the order given.
std::string ComparisonPage(const std::vector<ComparedDesign>& designs);

}  // namespace host
