#include "Variants.h"

#include <algorithm>
#include <cmath>

namespace populations {

AccommodationCurve CurveOf(const std::vector<Variant>& variants, double target) {
  AccommodationCurve curve;
  curve.target = target;
  for (const Variant& variant : variants) {
    const long successes =
        static_cast<long>(std::count(variant.succeeded.begin(), variant.succeeded.end(), true));
    curve.points.push_back({variant.label, variant.value,
                            WilsonShare(successes, static_cast<long>(variant.succeeded.size()))});
    if (curve.firstReaching < 0 && curve.points.back().accommodated.users > 0 &&
        curve.points.back().accommodated.share >= target)
      curve.firstReaching = static_cast<long>(curve.points.size()) - 1;
  }
  return curve;
}

PairedDifference PairedDifferenceOf(const std::vector<bool>& first, const std::vector<bool>& second,
                                    double z) {
  PairedDifference paired;
  const std::size_t n = std::min(first.size(), second.size());
  for (std::size_t u = 0; u < n; ++u) {
    if (first[u] && second[u])
      ++paired.both;
    else if (first[u])
      ++paired.firstOnly;
    else if (second[u])
      ++paired.secondOnly;
    else
      ++paired.neither;
  }
  if (n == 0) {
    paired.low = -1.0;
    paired.high = 1.0;
    return paired;
  }
  const double users = static_cast<double>(n);
  const double a = static_cast<double>(paired.both), b = static_cast<double>(paired.firstOnly),
               c = static_cast<double>(paired.secondOnly), d = static_cast<double>(paired.neither);
  const Share one = WilsonShare(paired.both + paired.firstOnly, static_cast<long>(n), z);
  const Share two = WilsonShare(paired.both + paired.secondOnly, static_cast<long>(n), z);
  paired.difference = (b - c) / users;
  // The correlation of the two results over the users (0 where a margin is empty).
  const double margins = (a + b) * (c + d) * (a + c) * (b + d);
  const double phi = margins > 0.0 ? (a * d - b * c) / std::sqrt(margins) : 0.0;
  const double dl1 = one.share - one.low, du1 = one.high - one.share;
  const double dl2 = two.share - two.low, du2 = two.high - two.share;
  const double below = std::sqrt(std::max(0.0, dl1 * dl1 - 2.0 * phi * dl1 * du2 + du2 * du2));
  const double above = std::sqrt(std::max(0.0, du1 * du1 - 2.0 * phi * du1 * dl2 + dl2 * dl2));
  paired.low = std::max(-1.0, paired.difference - below);
  paired.high = std::min(1.0, paired.difference + above);
  return paired;
}

}  // namespace populations
