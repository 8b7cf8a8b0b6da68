#pragma once
// Who the batch's users are, in aggregate: the populations they were drawn from (name, size,
// seed, and how many of the batch's users come from each), how many give each sex, and the range
// and mean of age, stature, mass and every value their populations drew (a drawn value that is
// not a number is counted per value instead). Raises no numbered message.
#include <map>
#include <string>
#include <vector>

#include "CopyPolicy.h"
#include "UserResults.h"

namespace populations {

struct PopulationOrigin {
  std::string name;
  long size = -1;
  long seed = -1;
  long users = 0;  // of the batch's users
};

// The values of one measure over the users who give it.
struct Spread {
  std::string name;
  std::string unit;
  long users = 0;
  double lowest = 0.0, mean = 0.0, highest = 0.0;
  // For values that are not numbers: how many users give each.
  std::map<std::string, long> counts;
};

struct PeopleSummary {
  long users = 0;
  std::vector<PopulationOrigin> populations;  // in the order of first appearance
  long female = 0, male = 0;
  // Age (years), stature (m), mass (kg), then each draw in the order of first appearance; a
  // measure no user gives is left out.
  std::vector<Spread> spreads;
};

// Folds the users through a PeopleTally.
PeopleSummary SummarisePeople(const std::vector<UserResult>& users);

// Who a batch's users are, folded user by user in the batch's order (the sums for the means
// added in that order): Summary() gives what SummarisePeople gives for the same users.
class PeopleTally {
 public:
  PeopleTally();
  VANTOR_DEFAULT_COPY_AND_MOVE(PeopleTally);
  ~PeopleTally() = default;

  void Add(const PersonRecord& person);
  PeopleSummary Summary() const;

 private:
  struct Accumulator {
    Spread spread;
    double sum = 0.0;
    void add(double value);
  };
  PeopleSummary m_summary;
  // Age, stature, mass, then each draw in the order of first appearance.
  std::vector<Accumulator> m_measures;
};

// "Adults 18 to 85 (1000 people drawn with seed 1)", each population so, joined by "; "; empty
// when no user names one.
std::string PopulationsText(const PeopleSummary& summary);

}  // namespace populations
