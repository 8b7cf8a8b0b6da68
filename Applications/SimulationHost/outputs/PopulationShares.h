#pragma once
// The terminal's last lines of a batch or a merge, drawn from its analysis (BatchAnalysis.h): the
// share of the users who succeeded per task and for the scenario as a whole with its 95 % Wilson
// interval, the failures grouped by their reason, the population, the shares by group and the
// users excluded by capability. Raises no numbered message.
#include <string>

#include "PartShares.h"
#include "outputs/BatchAnalysis.h"

namespace host {

using populations::FailureGroup;
using populations::PartShares;
using populations::Percent;
using populations::Share;

// The terminal's last lines: per part the users who succeeded with the interval, then per part
// with failures its groups, largest first, the population, the shares by group and the users
// excluded by capability. `scenario` names the whole.
std::string SharesText(const std::string& scenario, const BatchAnalysis& analysis);

}  // namespace host
