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
    const Share share = WilsonShare(successes, static_cast<long>(variant.succeeded.size()));
    curve.points.push_back(
        {variant.label, variant.value, share, share.users > 0 && share.share >= target});
  }
  if (curve.points.empty()) return curve;
  // The points along the values.
  std::vector<std::size_t> along(curve.points.size());
  for (std::size_t p = 0; p < along.size(); ++p) along[p] = p;
  const auto position = [&curve](std::size_t p) {
    const double value = curve.points[p].value;
    return std::isnan(value) ? static_cast<double>(p) : value;
  };
  std::stable_sort(along.begin(), along.end(),
                   [&](std::size_t a, std::size_t b) { return position(a) < position(b); });
  const auto share = [&curve](std::size_t p) { return curve.points[p].accommodated.share; };
  bool rises = false, falls = false;
  for (std::size_t i = 1; i < along.size(); ++i) {
    rises = rises || share(along[i]) > share(along[i - 1]);
    falls = falls || share(along[i]) < share(along[i - 1]);
  }
  curve.monotone = !(rises && falls);
  if (share(along.front()) > share(along.back())) std::reverse(along.begin(), along.end());
  // From the end the curve rises to, inwards.
  curve.risingEnd = static_cast<long>(along.back());
  for (auto it = along.rbegin(); it != along.rend() && curve.points[*it].reaches; ++it)
    curve.runEnd = static_cast<long>(*it);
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
