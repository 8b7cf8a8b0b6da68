#include "Shares.h"

#include <algorithm>
#include <cmath>
#include <iomanip>
#include <locale>
#include <sstream>

namespace populations {

Share WilsonShare(long successes, long users, double z) {
  Share result;
  result.successes = successes;
  result.users = users;
  if (users <= 0) return result;
  const double n = static_cast<double>(users);
  const double p = static_cast<double>(successes) / n;
  const double z2 = z * z;
  const double denominator = 1.0 + z2 / n;
  const double centre = (p + z2 / (2.0 * n)) / denominator;
  const double half = z * std::sqrt(p * (1.0 - p) / n + z2 / (4.0 * n * n)) / denominator;
  result.share = p;
  // At 0 and at every user the interval's end is the share itself, not a rounding away from it.
  result.low = successes <= 0 ? 0.0 : std::max(0.0, centre - half);
  result.high = successes >= users ? 1.0 : std::min(1.0, centre + half);
  return result;
}

std::string Percent(double share) {
  std::ostringstream text;
  text.imbue(std::locale::classic());
  text << std::fixed << std::setprecision(1) << share * 100.0 << " %";
  return text.str();
}

std::string ShareText(const Share& share) {
  return std::to_string(share.successes) + " of " + std::to_string(share.users) + ", " +
         Percent(share.share) + " (" + Percent(share.low) + " to " + Percent(share.high) + ")";
}

}  // namespace populations
