#pragma once
// One batch's analysis, computed once from its users' results as the batch kept them (each user's
// outcome carries the person its run was simulated as, read from the user model by that run): each
// user's results as the population analysis sees them, the share who succeeded per part with its
// failure groups, the shares by group, the users excluded by capability and who the users are.
// The terminal's last lines (PopulationShares.h), the page (ResultsPage.h) and the table
// (ResultsTable.h) render it; none of them reads a user model or runs the analysis again. Raises no
// numbered message.
#include <vector>

#include "Exclusion.h"
#include "Groups.h"
#include "PartShares.h"
#include "PeopleSummary.h"
#include "Simulation/SimulationCascade.h"
#include "UserResults.h"

namespace host {

struct BatchAnalysis {
  // Each user's results with the reasons the terminal gives (ResultsTable.h: UserFailure,
  // TaskFailure) and the person, in the batch's order.
  std::vector<populations::UserResult> users;
  // Per part (the scenario as a whole, then each task).
  std::vector<populations::PartShares> shares;
  std::vector<populations::PartGroups> groups;
  std::vector<populations::PartExclusion> exclusion;
  populations::PeopleSummary people;
};

// Each user's results with the reasons the terminal gives and the person its run read (carried
// in the outcome; the files are not read again).
std::vector<populations::UserResult> PopulationResults(
    const std::vector<SimulationCascade::UserOutcome>& users);

// The analysis of the users' outcomes.
BatchAnalysis AnalyseBatch(const std::vector<SimulationCascade::UserOutcome>& users);

}  // namespace host
