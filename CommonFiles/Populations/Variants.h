#pragma once
// Design variants run by the same users: the accommodation curve (the share of the users who
// succeed in each variant, against the value of the design's dimension the variant gives, with
// its 95 % Wilson band), the values at which a target share is accommodated and the one that ends
// their run from the side the curve rises to, whatever the order the values are given in, and the
// paired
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
  bool reaches = false;  // its share reaches the target
};

// Along the values (from the least to the most; a variant without a value at its place in the
// variants' order), the curve rises to the end whose share is the higher (to the most where the
// two are equal). From that end, the run of points that reach the target ends at the last point
// before the first that does not: the hardest value that accommodates the target with every value
// on the easier side of it. A curve that is not monotone (its share falls and rises again along
// the values) may reach the target elsewhere as well.
struct AccommodationCurve {
  std::vector<CurvePoint> points;  // in the variants' order
  double target = 0.95;
  long risingEnd = -1;  // the point at the end the curve rises to; -1 without points
  // The point that ends the run of points reaching the target from the rising end; -1 when the
  // point at that end does not reach it.
  long runEnd = -1;
  bool monotone = true;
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
