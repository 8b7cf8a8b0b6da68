#include "Motion/IK/IKRandom.h"

#include <cmath>

#include "Foundation/SimRandom.h"

IKRandom::IKRandom() : m_engine(static_cast<unsigned>(SimRandom::Draw())) {}

double IKRandom::Uniform() { return static_cast<double>(m_engine() % 32761u) / 32760.0; }

double IKRandom::Gaussian(double spread) {
  double out = 0.0;
  do {
    // Polar Box-Muller: a point uniform in the unit disc gives one normal deviate.
    double a = 0.0, b = 0.0, s = 0.0;
    do {
      a = 2.0 * Uniform() - 1.0;
      b = 2.0 * Uniform() - 1.0;
      s = a * a + b * b;
    } while (s >= 1.0 || s == 0.0);
    out = a * std::sqrt(-2.0 * std::log(s) / s) * spread;
  } while (!(out >= -1.0 && out <= 1.0));
  return out;
}
