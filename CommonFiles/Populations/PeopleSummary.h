#pragma once
// Who the batch's users are, in aggregate: the populations they were drawn from (name, size,
// seed, and how many of the batch's users come from each), how many give each sex, and the range
// and mean of age, stature, mass and every value their populations drew (a drawn value that is
// not a number is counted per value instead). Raises no numbered message.
#include <map>
#include <string>
#include <vector>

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

PeopleSummary SummarisePeople(const std::vector<UserResult>& users);

// "Adults 18 to 85 (1000 people drawn with seed 1)", each population so, joined by "; "; empty
// when no user names one.
std::string PopulationsText(const PeopleSummary& summary);

}  // namespace populations
