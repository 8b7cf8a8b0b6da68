#pragma once
// A share of a population with its 95 % confidence interval by Wilson's score method: what every
// figure of the population analysis (a task's share who succeeded, a group's, a capability's
// share excluded) is given as. Raises no numbered message.
#include <string>

namespace populations {

// z of a two-sided 95 % interval: the 97.5th percentile of the standard normal distribution.
constexpr double kWilsonZ = 1.959963984540054;

// `successes` of `users` with Wilson's score interval [low, high] (clamped to 0..1). With no
// users the share is 0 and the interval 0 to 1: nothing is known.
struct Share {
  long successes = 0;
  long users = 0;
  double share = 0.0;
  double low = 0.0;
  double high = 1.0;
};
Share WilsonShare(long successes, long users, double z = kWilsonZ);

// A share as a percentage with one decimal ("61.2 %").
std::string Percent(double share);
// The share, its count and its interval as the terminal and the page give it:
// "2 of 8, 25.0 % (7.1 % to 59.1 %)".
std::string ShareText(const Share& share);

}  // namespace populations
