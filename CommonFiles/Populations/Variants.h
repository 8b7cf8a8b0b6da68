#pragma once
// Design variants run by the same users: the accommodation curve (the share of the users who
// succeed in each variant, against the value of the design's dimension the variant gives, with
// its 95 % Wilson band), the first value at which a target share is accommodated, and the paired
// difference between two variants with its 95 % interval by Newcombe's hybrid score method for
// paired proportions (Statistics in Medicine 17, 1998, pp. 2635-2650, method 10), which the users
// who succeed in one variant and fail in the other decide. Raises no numbered message.
#include <string>
#include <vector>

#include "Shares.h"

namespace populations {

// One variant: its label, the value it gives the dimension (NaN for a variant that gives none,
// such as a scene file of its own), and whether each user succeeded, the users in one order for
// every variant.
struct Variant {
  std::string label;
  double value = 0.0;
  std::vector<bool> succeeded;
};

struct CurvePoint {
  std::string label;
  double value = 0.0;
  Share accommodated;
};

struct AccommodationCurve {
  std::vector<CurvePoint> points;  // in the variants' order
  double target = 0.95;
  // The first point, in the variants' order, whose share reaches the target; -1 when none does.
  long firstReaching = -1;
};
AccommodationCurve CurveOf(const std::vector<Variant>& variants, double target = 0.95);

// The paired table of two variants over the same users, and the difference of their shares
// (first minus second) with its interval.
struct PairedDifference {
  long both = 0;        // succeed in both
  long firstOnly = 0;   // succeed in the first, fail in the second
  long secondOnly = 0;  // fail in the first, succeed in the second
  long neither = 0;
  double difference = 0.0;
  double low = 0.0;
  double high = 0.0;
};
// The variants must hold the same number of users; with none, the difference is 0 and the
// interval -1 to 1.
PairedDifference PairedDifferenceOf(const std::vector<bool>& first, const std::vector<bool>& second,
                                    double z = kWilsonZ);

}  // namespace populations
