#pragma once
// One batch's analysis, computed once from its users' results as the batch kept them (each user's
// outcome carries the person its run was simulated as, read from the user model by that run),
// folded user by user into running counts and sums (AnalysisTally): the number of users and the
// names of the values their populations drew, the share who succeeded per part with its failure
// groups, the shares by group, the users excluded by capability and who the users are.
// The terminal's last lines (PopulationShares.h), the page (ResultsPage.h) and the table
// (ResultsTable.h) render it; none of them reads a user model or runs the analysis again. Raises no
// numbered message.
#include <cstddef>
#include <string>
#include <vector>

#include "CopyPolicy.h"

#include "Exclusion.h"
#include "Groups.h"
#include "PartShares.h"
#include "PeopleSummary.h"
#include "Simulation/SimulationCascade.h"
#include "UserResults.h"

namespace host {

struct BatchAnalysis {
  // The users analysed, counted: each user's results are folded into the figures below as the
  // analysis reads them, and none is kept.
  struct Users {
    std::size_t count = 0;
    std::size_t size() const { return count; }
  };
  Users users;
  // The names of the values the users' populations drew, in the order the users first give them.
  std::vector<std::string> draws;
  // Per part (the scenario as a whole, then each task).
  std::vector<populations::PartShares> shares;
  std::vector<populations::PartGroups> groups;
  std::vector<populations::PartExclusion> exclusion;
  populations::PeopleSummary people;
};

// The user's results with the reasons the terminal gives (ResultsTable.h: UserFailure,
// TaskFailure) and the person its run read (carried in the outcome; the file is not read again).
populations::UserResult PopulationResult(const SimulationCascade::UserOutcome& user);

// A batch's analysis folded user by user, in the batch's order: what it keeps does not grow with
// the users (but for each stature given, GroupsTally).
class AnalysisTally {
 public:
  AnalysisTally() = default;
  VANTOR_DEFAULT_COPY_AND_MOVE(AnalysisTally);
  ~AnalysisTally() = default;

  void Add(const SimulationCascade::UserOutcome& user);
  BatchAnalysis Analysis() const;

 private:
  std::size_t m_users = 0;
  std::vector<std::string> m_draws;
  populations::SharesTally m_shares;
  populations::GroupsTally m_groups;
  populations::ExclusionTally m_exclusion;
  populations::PeopleTally m_people;
};

// The analysis of the users' outcomes, folded through an AnalysisTally.
BatchAnalysis AnalyseBatch(const std::vector<SimulationCascade::UserOutcome>& users);

}  // namespace host
