#pragma once
// The batch's users as the population analysis (CommonFiles/Populations) sees them, and the
// terminal's last lines of a batch or a merge drawn from its figures: the share of the users who
// succeeded per task and for the scenario as a whole with its 95 % Wilson interval, and the
// failures grouped by their reason. Raises no numbered message.
#include <string>
#include <vector>

#include "PartShares.h"
#include "Simulation/SimulationCascade.h"
#include "UserResults.h"

namespace host {

using populations::FailureGroup;
using populations::PartShares;
using populations::Percent;
using populations::Share;

// Each user's results with the reasons the terminal gives (ResultsTable.h: UserFailure,
// TaskFailure) and the person its user-model file describes, as the user's run read it (carried
// in the outcome; the files are not read again).
std::vector<populations::UserResult> PopulationResults(
    const std::vector<SimulationCascade::UserOutcome>& users);

// The terminal's last lines: per part the users who succeeded with the interval, then per part
// with failures its groups, largest first. `scenario` names the whole.
std::string SharesText(const std::string& scenario,
                       const std::vector<populations::UserResult>& users);

}  // namespace host
